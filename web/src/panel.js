// The panel beside the page that explains a code or lists the keys: one at
// a time, closed by its button or Escape, the focus given back to where it
// was.

export function createPanel({ panel, heading, body, close }) {
  let returnTo = null;

  function hide() {
    if (panel.hidden)
      return;
    panel.hidden = true;
    if (returnTo?.isConnected)
      returnTo.focus();
    returnTo = null;
  }

  close.addEventListener("click", hide);
  panel.addEventListener("keydown", (event) => {
    if (event.key === "Escape")
      hide();
  });

  return {
    // Shows `title` and `nodes`, and moves the focus to the title, so
    // that a screen reader reads on from it.
    show(title, nodes) {
      if (panel.hidden)
        returnTo = document.activeElement;
      heading.textContent = title;
      body.replaceChildren(...nodes);
      panel.hidden = false;
      heading.focus();
    },
  };
}

// `tag` with `text`, or with child nodes.
export function element(tag, ...children) {
  const node = document.createElement(tag);
  node.append(...children);
  return node;
}
