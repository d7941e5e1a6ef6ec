-- Neovim's own language client against rigcheck --lsp, as a modder meets
-- it: open a definition with a misspelt key, see the error, hover, ask for
-- completion, take the quick fix, write the file, and compile it with
-- rigsmith to the car the example stands for. Run by neovim_test.sh,
-- which passes the paths in the environment; any failure ends Neovim
-- with status 1, success with 0.
--
-- Every wait is vim.wait with a generous limit that returns as soon as the
-- condition holds, so a slow machine only makes the test slower.
local WAIT_MS = 60000

local function fail(message)
  error(message, 0)
end

local function check(condition, message)
  if not condition then
    fail(message)
  end
end

local function read_bytes(path)
  local file = assert(io.open(path, 'rb'))
  local bytes = file:read('*a')
  file:close()
  return bytes
end

local function run()
  local rigcheck = os.getenv('RIGCHECK')
  local rigsmith = os.getenv('RIGSMITH')
  local dir = os.getenv('WORKDIR')
  local example = os.getenv('EXAMPLE')
  local golden = os.getenv('GOLDEN_CAR')

  -- The example with its redline key misspelt.
  local lines = vim.fn.readfile(example, 'b')
  local redline_line, mass_line
  for i, line in ipairs(lines) do
    if line:match('^redline ') then
      lines[i] = 'redlin' .. line:sub(8)
      redline_line = i - 1
    elseif line:match('^mass ') then
      mass_line = i - 1
    end
  end
  check(redline_line and mass_line, 'the example sets mass and redline')
  local path = dir .. '/car.txt'
  vim.fn.writefile(lines, path, 'b')

  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  local uri = vim.uri_from_bufnr(buf)
  local exit_code
  local id = vim.lsp.start_client({
    name = 'rigcheck',
    cmd = { rigcheck, '--lsp' },
    root_dir = dir,
    on_exit = function(code)
      exit_code = code
    end,
  })
  check(id, 'the client started')
  vim.lsp.buf_attach_client(buf, id)

  -- The diagnostics of the text as opened.
  check(vim.wait(WAIT_MS, function()
    return #vim.diagnostic.get(buf) > 0
  end, 10), 'diagnostics were published')
  local found = vim.diagnostic.get(buf)
  check(#found == 1, 'one diagnostic, not ' .. #found)
  local d = found[1]
  check(d.lnum == redline_line and d.col == 0 and d.end_col == 6, 'the diagnostic stands on the misspelt key')
  check(d.severity == vim.diagnostic.severity.ERROR, 'an error')
  check(d.source == 'rigcheck', 'from rigcheck')
  check(d.message:find("did you mean 'redline'", 1, true), 'the message suggests the key: ' .. d.message)

  local function request(method, params)
    local replies, err = vim.lsp.buf_request_sync(buf, method, params, WAIT_MS)
    check(replies and replies[id], method .. ' was answered: ' .. tostring(err))
    check(replies[id].err == nil, method .. ' failed: ' .. vim.inspect(replies[id].err))
    return replies[id].result
  end

  -- Hover on a key: what it means, and what rigsmith stores for it here.
  local hover = request('textDocument/hover', { textDocument = { uri = uri }, position = { line = mass_line, character = 1 } })
  local shown = hover and hover.contents and hover.contents.value or ''
  check(shown:find('mass of the car', 1, true) and shown:find('1420', 1, true), 'hover on mass: ' .. shown)

  -- Hover on the error: its code's page.
  hover = request('textDocument/hover', { textDocument = { uri = uri }, position = { line = redline_line, character = 2 } })
  shown = hover and hover.contents and hover.contents.value or ''
  check(shown:find('unknown-key', 1, true), 'hover on the error: ' .. shown)

  -- Completion at the misspelt key offers the key, with its unit.
  local completion = request('textDocument/completion', { textDocument = { uri = uri }, position = { line = redline_line, character = 6 } })
  local items = completion and (completion.items or completion) or {}
  local offered
  for _, item in ipairs(items) do
    if item.label == 'redline' then
      offered = item
    end
  end
  check(offered and offered.detail:find('rpm', 1, true), 'completion offers redline in rpm')

  -- The quick fix, applied as Neovim applies a workspace edit.
  local actions = request('textDocument/codeAction', {
    textDocument = { uri = uri },
    range = { start = { line = d.lnum, character = d.col }, ['end'] = { line = d.end_lnum, character = d.end_col } },
    context = { diagnostics = {} },
  })
  local fix
  for _, action in ipairs(actions or {}) do
    if action.isPreferred then
      fix = action
    end
  end
  check(fix and fix.edit, 'a preferred quick fix')
  vim.lsp.util.apply_workspace_edit(fix.edit, 'utf-16')
  check(vim.api.nvim_buf_get_lines(buf, redline_line, redline_line + 1, true)[1]:match('^redline '), 'the key is mended')
  check(vim.wait(WAIT_MS, function()
    return #vim.diagnostic.get(buf) == 0
  end, 10), 'the diagnostics were cleared after the fix')

  -- Written and compiled: the car the example stands for.
  vim.cmd('write')
  local car = dir .. '/car.cf'
  local output = vim.fn.system({ rigsmith, path, car })
  check(vim.v.shell_error == 0, 'rigsmith compiled the fixed text: ' .. output)
  check(read_bytes(car) == read_bytes(golden), 'the car is the example car')

  -- shutdown and exit: the server ends with status 0.
  vim.lsp.get_client_by_id(id).stop()
  check(vim.wait(WAIT_MS, function()
    return exit_code ~= nil
  end, 10), 'the server ended')
  check(exit_code == 0, 'the server ended with status ' .. tostring(exit_code))
end

local ok, problem = pcall(run)
if ok then
  io.stderr:write('neovim client: diagnostics, hover, completion and the quick fix all work\n')
  vim.cmd('qall!')
else
  io.stderr:write('neovim client: ' .. tostring(problem) .. '\n')
  vim.cmd('cquit 1')
end
