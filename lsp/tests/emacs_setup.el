;;; emacs_setup.el --- Emacs with the init.el of docs/editors.md, used as a modder uses it

;; Run by emacs_test.sh in the scratch folder it made, with that folder as
;; HOME: start as Emacs starts for a user, open a definition with a
;; misspelt key, see the error, read the hover, take the quick fix with
;; C-c a and save the file; complete a key with C-M-i and list the
;; outline in a second definition of the folder, reverted afterwards;
;; find one server serving both, and shut it down. Ends Emacs with status
;; 0 when all holds, 1 at the first thing that does not.
;;
;; --batch leaves out three things of an interactive Emacs, which this
;; file does as Emacs would: the start-up's activation of the installed
;; packages and its loading of init.el; the command loop's post-command
;; hook after the command that opens a file (where eglot-ensure connects);
;; and the idle timers that run while Emacs waits for the next key (where
;; eglot sends a change and eldoc asks for the hover). Keys go through
;; execute-kbd-macro, which runs their commands as typing them would.

(require 'cl-lib)
(require 'package)

(defconst car-test-wait-seconds 60
  "The limit on each wait, which only a broken setup reaches.")

(defconst car-test-folder default-directory
  "The scratch folder, which holds mod/cars/.")

(defun car-test-fail (format-string &rest args)
  (signal 'error (list (apply #'format format-string args))))

(defun car-test-wait-for (what condition)
  "The value of CONDITION once it has one; meanwhile Emacs is idle."
  (let ((deadline (+ (float-time) car-test-wait-seconds))
        value)
    (while (not (setq value (funcall condition)))
      (when (> (float-time) deadline)
        (car-test-fail "%s: not within %d s" what car-test-wait-seconds))
      (accept-process-output nil 0.02)
      (mapc #'timer-event-handler (copy-sequence timer-idle-list)))
    value))

(defun car-test-keys (keys)
  (execute-kbd-macro (kbd keys)))

(defun car-test-line (text)
  "Moves to the start of the line that starts with TEXT."
  (goto-char (point-min))
  (unless (re-search-forward (concat "^" (regexp-quote text)) nil t)
    (car-test-fail "no line starts with %s" text))
  (beginning-of-line))

(defun car-test-servers ()
  "The rigcheck processes running."
  (cl-remove-if-not (lambda (process) (equal (process-command process) '("rigcheck" "--lsp")))
                    (process-list)))

(defun car-test-run ()
  ;; As Emacs starts for a user.
  (package-activate-all)
  (setq user-init-file (expand-file-name "~/.emacs.d/init.el"))
  (load user-init-file nil t)

  (find-file (expand-file-name "mod/cars/car.txt" car-test-folder))
  (run-hooks 'post-command-hook)
  (unless (eq major-mode 'car-definition-mode)
    (car-test-fail "cars/car.txt is in %s, not car-definition-mode" major-mode))
  (let ((car-buffer (current-buffer)))
    ;; The problem of the text as opened.
    (let* ((found (car-test-wait-for "diagnostics" #'flymake-diagnostics))
           (d (car found)))
      (unless (= (length found) 1)
        (car-test-fail "one diagnostic, not %d" (length found)))
      (car-test-line "redlin ")
      (unless (and (= (flymake-diagnostic-beg d) (point))
                   (= (flymake-diagnostic-end d) (+ (point) 6))
                   (eq (flymake-diagnostic-type d) 'eglot-error)
                   (string-match-p "did you mean 'redline'" (flymake-diagnostic-text d)))
        (car-test-fail "the error on the misspelt key: %S" d)))

    ;; The hover, in the echo area once the cursor rests on a key (and
    ;; whole in eldoc's buffer).
    (car-test-line "mass ")
    (forward-line -1)
    (car-test-keys "C-n")
    (car-test-wait-for "the hover on mass"
                       (lambda ()
                         (let ((shown (and (buffer-live-p eldoc--doc-buffer)
                                           (with-current-buffer eldoc--doc-buffer (buffer-string)))))
                           (and shown (string-match-p "mass of the car" shown)
                                (string-match-p "1420" shown)))))

    ;; C-c a on the error: the quick fixes offered, the preferred one the
    ;; default, taken with RET.
    (car-test-line "redlin ")
    (let (default-offered)
      (let ((completing-read-function
             (lambda (_prompt _choices &optional _predicate _require _initial _history default &rest _)
               (setq default-offered default))))
        (car-test-keys "C-c a"))
      (unless (equal default-offered "Replace `redlin` with `redline`")
        (car-test-fail "C-c a offered %S as the default" default-offered)))
    (car-test-line "redline ")
    (car-test-wait-for "the diagnostics cleared after the fix" (lambda () (null (flymake-diagnostics))))
    (save-buffer)

    ;; A second definition of the folder: C-M-i completes a key typed in
    ;; part, and the outline has the groups and their keys.
    (find-file (expand-file-name "mod/cars/other.txt" car-test-folder))
    (run-hooks 'post-command-hook)
    (car-test-wait-for "the second definition served" #'eglot-current-server)
    (goto-char (point-max))
    (insert "redl")
    (car-test-keys "C-M-i")
    (unless (equal (buffer-substring (line-beginning-position) (point)) "redline")
      (car-test-fail "C-M-i made %S of redl" (buffer-substring (line-beginning-position) (point))))
    (let ((outline (imenu--make-index-alist t)))
      (unless (cl-some (lambda (group) (and (consp (cdr group)) (assoc "Body and mass" (cdr group)))) outline)
        (car-test-fail "the outline has no Body and mass: %S" outline)))
    (revert-buffer t t)
    (run-hooks 'post-command-hook)

    ;; One server for the folder, serving both, which answers shutdown.
    (let ((servers (car-test-servers))
          (server (eglot-current-server)))
      (unless (= (length servers) 1)
        (car-test-fail "%d rigcheck servers for one folder" (length servers)))
      (unless (eq server (with-current-buffer car-buffer (eglot-current-server)))
        (car-test-fail "the two definitions have two servers"))
      ;; eglot fails here when shutdown is not answered; having sent exit,
      ;; it kills the process without waiting for its status.
      (eglot-shutdown server)
      (car-test-wait-for "the server ended" (lambda () (not (process-live-p (car servers))))))))

(condition-case problem
    (progn
      (car-test-run)
      (message "emacs setup: diagnostics, the hover, C-c a, C-M-i, imenu and one server for two files all work")
      (kill-emacs 0))
  (error
   (message "emacs setup: %s" (error-message-string problem))
   (kill-emacs 1)))

;;; emacs_setup.el ends here
