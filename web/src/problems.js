// The problems below the text: one item each, with a button that takes the
// cursor to it, a button for its fix and one that explains its code. Errors
// come first unless the list is ordered by line, and each severity can be
// hidden; the count of each stands in the heading, a live region, so that
// a screen reader says it as it changes.
//
// A definition can have hundreds of problems, and the list is updated on
// every keystroke that changes them: items are kept and only those whose
// problem changed are touched, and nothing at all is done while the
// problems stay what they were.

const RANK = { error: 0, warning: 1, note: 2 };
const SEVERITIES = ["error", "warning", "note"];

function plural(count, word) {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

function button(text, action, label) {
  const node = document.createElement("button");
  node.type = "button";
  node.dataset.action = action;
  node.textContent = text;
  if (label)
    node.setAttribute("aria-label", label);
  return node;
}

// `onGo(problem)`, `onMend(problem)` and `onExplain(code)` act for the
// buttons of an item.
export function createProblemList({ list, count, order, filters, onGo, onMend, onExplain }) {
  let problems = [];
  let shown = []; // the problems of the items, in their order
  let items = new Map(); // what an item shows -> the items showing it

  function arranged() {
    // Each box read once, not once a problem: reading a form control's
    // state is a call into the page, and there can be hundreds of problems.
    const hidden = new Set(SEVERITIES.filter((s) => filters[s]?.checked === false));
    const kept = hidden.size ? problems.filter((p) => !hidden.has(p.severity)) : problems.slice();
    if (order.value === "severity")
      kept.sort((a, b) => RANK[a.severity] - RANK[b.severity]); // stable: by line within a severity
    return kept;
  }

  function itemKey(p) {
    return `${p.severity}\n${p.line}:${p.column}\n${p.message}\n${p.code}\n${p.fixLabel ?? ""}`;
  }

  function fill(item, p) {
    item.className = `problem ${p.severity}`;
    const go = button(`${p.line}:${p.column}: ${p.severity}: ${p.message} [${p.code}]`, "go");
    const actions = document.createElement("span");
    actions.className = "actions";
    if (p.fixes.length)
      actions.append(button(p.fixLabel, "mend"));
    actions.append(button("Explain", "explain", `Explain ${p.code}`));
    item.replaceChildren(go, actions);
  }

  // Each problem gets the item that showed the same before, wherever it
  // stood, or a new one. A problem that comes or goes among hundreds then
  // adds or removes one item, where filling the items in place would
  // refill every one after it.
  function render() {
    shown = arranged();
    const before = items;
    items = new Map();
    const wanted = shown.map((p) => {
      const key = itemKey(p);
      let item = before.get(key)?.shift();
      if (!item) {
        item = document.createElement("li");
        fill(item, p);
      }
      const same = items.get(key);
      if (same)
        same.push(item);
      else
        items.set(key, [item]);
      return item;
    });
    // The items no problem took go first: those left then stand in order,
    // and only new and moved ones are put in place.
    for (const left of before.values())
      for (const item of left)
        item.remove();
    wanted.forEach((item, i) => {
      if (list.children[i] !== item)
        list.insertBefore(item, list.children[i] ?? null);
    });

    const counts = {};
    for (const p of problems)
      counts[p.severity] = (counts[p.severity] ?? 0) + 1;
    const parts = SEVERITIES.filter((s) => counts[s]).map((s) => plural(counts[s], s));
    const text = parts.length ? `(${parts.join(", ")})` : "(none)";
    if (count.textContent !== text)
      count.textContent = text;
  }

  list.addEventListener("click", (event) => {
    const target = event.target.closest("button[data-action]");
    if (!target)
      return;
    const problem = shown[[...list.children].indexOf(target.closest("li"))];
    if (!problem)
      return;
    if (target.dataset.action === "go")
      onGo(problem);
    else if (target.dataset.action === "mend")
      onMend(problem);
    else
      onExplain(problem.code);
  });
  order.addEventListener("change", render);
  for (const box of Object.values(filters))
    box.addEventListener("change", render);

  return {
    // `same` when these are the very problems shown already.
    show(found, same) {
      if (same && found === problems)
        return;
      problems = found;
      render();
    },
  };
}
