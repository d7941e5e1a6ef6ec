-- Neovim with a setup from docs/editors.md as its only configuration, used
-- as a modder uses it: open a definition with a misspelt key, see the
-- error, hover with K, complete with <C-x><C-o>, list the outline with gO,
-- take the quick fix with gra and write the file; open a second
-- definition, reload it and set its file type again, and find one server
-- serving both; stop it, and it ends as it should. Run by neovim_test.sh
-- in the scratch folder it made; the same on Neovim 0.7 and on 0.10 or
-- later. Ends Neovim with status 0 when all holds, 1 at the first thing
-- that does not.
--
-- The keys are typed (nvim_input) and Neovim's main loop handles them, as
-- it does a person's: the steps run in a coroutine that yields to the main
-- loop while it waits. Every wait returns as soon as its condition holds,
-- under a limit that only a broken setup reaches.
local WAIT_MS = 60000
local uv = vim.uv or vim.loop

local runner

local function fail(message)
  error(message, 0)
end

local function check(condition, message)
  if not condition then
    fail(message)
  end
end

local function resume()
  local ok, problem = coroutine.resume(runner)
  if not ok then
    io.stderr:write('neovim setup: ' .. tostring(problem) .. '\n')
    vim.cmd('cquit 1')
  end
end

-- The value of `condition` once it is one, waited for in the main loop.
local function wait_for(what, condition)
  local deadline = uv.now() + WAIT_MS
  while true do
    local value = condition()
    if value then
      return value
    end
    check(uv.now() < deadline, what .. ': not within ' .. WAIT_MS / 1000 .. ' s')
    vim.defer_fn(resume, 10)
    coroutine.yield()
  end
end

-- A moment in the main loop, for what it does after an event.
local function pause(ms)
  vim.defer_fn(resume, ms)
  coroutine.yield()
end

local function type_keys(keys)
  vim.api.nvim_input(keys)
end

local function rigcheck_clients()
  local all = vim.lsp.get_clients and vim.lsp.get_clients() or vim.lsp.get_active_clients()
  return vim.tbl_filter(function(client)
    return client.name == 'rigcheck'
  end, all)
end

local function attached(buf, client)
  return client.attached_buffers[buf] == true
end

-- The text of the floating window open, if one is.
local function float_text()
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= '' then
      local lines = vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false)
      return { window = window, text = table.concat(lines, '\n') }
    end
  end
end

local function line_of(buf, pattern)
  for i, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, true)) do
    if line:match(pattern) then
      return i
    end
  end
  fail('no line matches ' .. pattern)
end

local function run()
  -- What Neovim says to the user at a warning or worse, such as a server
  -- that ended with a failing status.
  local warnings = {}
  local notify = vim.notify
  vim.notify = function(message, level, ...)
    if level and level >= vim.log.levels.WARN then
      table.insert(warnings, message)
    end
    return notify(message, level, ...)
  end

  vim.cmd('edit mod/cars/car.txt')
  local buf = vim.api.nvim_get_current_buf()
  check(vim.bo.filetype == 'cardef', 'cars/car.txt is a car definition, not ' .. vim.bo.filetype)

  -- The problem of the text as opened.
  local found = wait_for('diagnostics', function()
    local got = vim.diagnostic.get(buf)
    return #got > 0 and got
  end)
  check(#found == 1, 'one diagnostic, not ' .. #found)
  local d = found[1]
  local redline = line_of(buf, '^redlin ')
  check(d.lnum == redline - 1 and d.col == 0 and d.end_col == 6, 'the diagnostic stands on the misspelt key')
  check(d.severity == vim.diagnostic.severity.ERROR and d.source == 'rigcheck', 'an error from rigcheck')
  check(d.message:find("did you mean 'redline'", 1, true), 'the message suggests the key: ' .. d.message)

  -- K on a key: what it means, and what rigsmith stores for it here.
  vim.api.nvim_win_set_cursor(0, { line_of(buf, '^mass '), 1 })
  type_keys('K')
  local hover = wait_for('a hover after K', float_text)
  check(hover.text:find('mass of the car', 1, true) and hover.text:find('1420', 1, true), 'hover on mass: ' .. hover.text)
  vim.api.nvim_win_close(hover.window, true)

  -- <C-x><C-o> after the misspelt key offers the key, with its unit. (No
  -- menu is drawn without a screen; the items are there all the same.)
  vim.api.nvim_win_set_cursor(0, { redline, 5 })
  type_keys('a<C-x><C-o>')
  local items = wait_for('completion after <C-x><C-o>', function()
    local got = vim.fn.complete_info({ 'items' }).items
    return #got > 0 and got
  end)
  local offered = vim.tbl_filter(function(item)
    return item.word == 'redline'
  end, items)[1]
  check(offered and offered.menu:find('rpm', 1, true), 'completion offers redline in rpm: ' .. vim.inspect(items))
  type_keys('<C-e><Esc>')
  wait_for('normal mode again', function()
    return vim.fn.mode() == 'n'
  end)

  -- gO: the outline, the groups with the keys set in them.
  type_keys('gO')
  local outline = wait_for('an outline after gO', function()
    return vim.bo.buftype == 'quickfix' and table.concat(vim.api.nvim_buf_get_lines(0, 0, -1, false), '\n')
  end)
  check(outline:find('Body and mass', 1, true) and outline:find('redline', 1, true) == nil,
        'the outline has the groups, and no misspelt key: ' .. outline)
  vim.cmd('close')

  -- gra on the error: the fixes offered, the preferred one chosen, as the
  -- user picks it from the list Neovim shows.
  local offered_fixes
  vim.ui.select = function(choices, _, on_choice)
    offered_fixes = choices
    for i, choice in ipairs(choices) do
      local action = choice.action or choice[2] -- 0.10 and 0.7 shapes
      if action.isPreferred then
        return on_choice(choice, i)
      end
    end
    on_choice(nil, nil)
  end
  vim.api.nvim_win_set_cursor(0, { redline, 2 })
  type_keys('gra')
  wait_for('the quick fix after gra', function()
    return vim.api.nvim_buf_get_lines(buf, redline - 1, redline, true)[1]:match('^redline ')
  end)
  check(offered_fixes and #offered_fixes >= 1, 'gra offered the fixes')
  wait_for('the diagnostics cleared after the fix', function()
    return #vim.diagnostic.get(buf) == 0
  end)
  vim.cmd('write')

  -- A second definition of the folder, reloaded and its file type set
  -- again: still the one server, serving both.
  vim.cmd('edit mod/cars/other.txt')
  local other = vim.api.nvim_get_current_buf()
  vim.cmd('edit!')
  vim.cmd('set filetype=cardef')
  wait_for('the second definition attached', function()
    return #vim.tbl_filter(function(client)
      return attached(other, client)
    end, rigcheck_clients()) > 0
  end)
  local clients = rigcheck_clients()
  check(#clients == 1, #clients .. ' rigcheck servers for one folder')
  check(attached(other, clients[1]), 'the second definition is served')
  check(attached(buf, clients[1]), 'the first definition is still served')

  -- Stopped (shutdown, exit): the server ends, and with status 0, else
  -- Neovim would have warned.
  vim.lsp.stop_client(clients[1].id)
  wait_for('the server stopped', function()
    return vim.lsp.get_client_by_id(clients[1].id) == nil
  end)
  pause(200) -- Neovim warns of a failing status just after the client ends
  check(#warnings == 0, 'Neovim warned: ' .. table.concat(warnings, '; '))
  io.stderr:write('neovim setup: diagnostics, K, <C-x><C-o>, gO, gra and one server for two files all work\n')
  vim.cmd('qall!')
end

runner = coroutine.create(run)
resume()
