// A text in a link: the whole definition, compressed with the browser's
// own deflate and written in base64url, in the fragment of the page's
// address. A browser never sends the fragment to a server, so the text
// goes wherever the link is pasted and nowhere else.
//
// The fragment reads "#name=coupe.txt&text=…": the file name, then the
// text's UTF-8 bytes deflated (raw, no header: the browsers that have
// CompressionStream all read it).

const FORMAT = "deflate-raw";

async function throughStream(bytes, stream) {
  const output = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(output).arrayBuffer());
}

function toBase64url(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 8192)
    binary += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(binary).replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");
}

function fromBase64url(text) {
  const binary = atob(text.replaceAll("-", "+").replaceAll("_", "/"));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++)
    bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The fragment, without its "#", that carries `text` named `name`.
export async function sharedFragment(text, name) {
  const packed = await throughStream(new TextEncoder().encode(text), new CompressionStream(FORMAT));
  return `name=${encodeURIComponent(name)}&text=${toBase64url(packed)}`;
}

// {text, name} from a fragment (with or without its "#"); null for a
// fragment that carries no text, and {problem} for one whose text is
// damaged (a link cut short when it was copied).
export async function openFragment(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ""));
  const packed = fields.get("text");
  if (packed === null)
    return null;
  let bytes;
  try {
    bytes = await throughStream(fromBase64url(packed), new DecompressionStream(FORMAT));
  } catch {
    return { problem: "The link's text is damaged: it may have been cut short when it was copied." };
  }
  return { text: new TextDecoder().decode(bytes), name: fields.get("name") || "car.txt" };
}
