// The work kept in the browser's storage, so that a reload or a closed tab
// loses nothing: the text, its file name, how it is saved and the cursor.
//
// Writing the storage is synchronous and costs more the longer the text,
// so it is not done on every keystroke: a change is written a moment later,
// and at once when the page is hidden or left (a reload, a closed tab),
// which is all that makes the stored work the last one.

const KEY = "car-workshop.work";
const THEME_KEY = "car-workshop.theme";
const WRITE_AFTER_MS = 300;

// The kept work, {text, name, format, cursor}, or null when there is none
// (a first visit, storage turned off, or something unreadable in it).
export function keptWork() {
  try {
    const work = JSON.parse(localStorage.getItem(KEY));
    if (typeof work?.text === "string" && typeof work.name === "string")
      return work;
  } catch {
    // Storage refused, or not ours: as if nothing were kept.
  }
  return null;
}

// `current()` gives the work to keep; `changed()` says it changed.
export function keepWork(current) {
  let timer = 0;
  function write() {
    clearTimeout(timer);
    timer = 0;
    try {
      localStorage.setItem(KEY, JSON.stringify(current()));
    } catch {
      // Full or refused: the page works on, only nothing is kept.
    }
  }
  addEventListener("pagehide", write);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden")
      write();
  });
  return {
    changed() {
      if (!timer)
        timer = setTimeout(write, WRITE_AFTER_MS);
    },
  };
}

// The theme chosen with the toggle, "dark" or "light", or null to follow
// the system's.
export function keptTheme() {
  try {
    const theme = localStorage.getItem(THEME_KEY);
    return theme === "dark" || theme === "light" ? theme : null;
  } catch {
    return null;
  }
}

export function keepTheme(theme) {
  try {
    localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Not kept: the toggle still works for this visit.
  }
}
