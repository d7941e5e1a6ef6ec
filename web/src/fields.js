// The car as rigsmith writes it: every key in its group with the value it
// stores, the tire sizes as their three numbers. The layout comes from the
// binding, whose groups and keys come from the format's one key table; the
// rows are made once and then only their values change.
//
// A value that a warning speaks of is marked in its row, the warning's
// words in the mark's hover and in the row's text for a screen reader: the
// car file holds it as shown, which is seldom what was meant.

const TIRE_PARTS = ["width", "aspect ratio", "rim"];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes))
    node.setAttribute(name, value);
  node.append(...children);
  return node;
}

export function createFieldView(parent) {
  const cells = new Map(); // key -> {row, values: [td...], mark, warning}

  function build(groups) {
    parent.replaceChildren();
    for (const group of groups) {
      const table = element("table", { class: "fields" });
      table.append(element("caption", {}, group.name));
      const body = element("tbody");
      for (const field of group.keys) {
        const mark = element("span", { class: "warned" });
        const row = element("tr", {}, element("th", { scope: "row" }, field.key, mark));
        const values = [];
        if ("tire" in field) {
          const sizes = element("td", { class: "tire" });
          for (const part of TIRE_PARTS) {
            const value = element("span", { class: "value", title: part, "aria-label": part });
            sizes.append(value);
            values.push(value);
          }
          row.append(sizes);
        } else {
          const value = element("td", { class: "value" });
          row.append(value);
          values.push(value);
        }
        body.append(row);
        cells.set(field.key, { row, values, mark, warning: "" });
      }
      table.append(body);
      parent.append(element("div", { class: "group" }, table));
    }
  }

  function setText(node, text) {
    if (node.textContent !== text)
      node.textContent = text;
  }

  // A warning whose words change as a value is typed (mass 1 kg, 15 kg)
  // changes only those words: the mark stays.
  function markWarning(cell, warning) {
    if (cell.warning === warning)
      return;
    if (!warning) {
      cell.mark.removeAttribute("title");
      cell.mark.replaceChildren();
      cell.row.classList.remove("warned-row");
    } else {
      if (!cell.warning) {
        cell.mark.replaceChildren(element("span", { "aria-hidden": "true" }, "⚠"),
                                  element("span", { class: "visually-hidden" }));
        cell.row.classList.add("warned-row");
      }
      cell.mark.title = warning;
      cell.mark.lastChild.textContent = `warning: ${warning}`;
    }
    cell.warning = warning;
  }

  return {
    // The keys of the car, `sameGroups` when `groups` is what was shown,
    // and `warnings`: the words of the warnings about each key's value.
    show(groups, sameGroups, warnings) {
      if (cells.size === 0)
        build(groups);
      for (const [key, cell] of cells)
        markWarning(cell, warnings.get(key)?.join(" ") ?? "");
      if (sameGroups)
        return;
      for (const group of groups)
        for (const field of group.keys) {
          const { row, values } = cells.get(field.key);
          row.classList.toggle("unset", !field.set);
          if ("tire" in field)
            values.forEach((node, i) => setText(node, field.tire ? field.tire[i] : "—"));
          else
            setText(values[0], field.value);
        }
    },
  };
}
