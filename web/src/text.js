// Definition texts between the bytes of a file and the editor's text.
//
// The editor holds lines ended by LF alone. A CR LF pair reads exactly as
// an LF in every tool, so a file whose every line ends in CR LF is shown
// with LF and saved with CR LF again; in a file that mixes the two, and for
// a lone CR, which ends no line, the CR stays in the text as a character.
// Bytes that are no UTF-8 (an old "ANSI" file) are taken one byte a
// character, and saved the same way, so that no byte changes.

const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
const encoder = new TextEncoder();

// {text, format}: the editor's text and what saving it needs to give the
// same bytes back.
export function decodeDefinition(bytes) {
  let text;
  let singleByte = false;
  try {
    // ignoreBOM keeps a byte order mark in the text, where the checks can
    // point at it: the tools read it as three bytes of the first key.
    text = strictUtf8.decode(bytes);
  } catch {
    singleByte = true;
    text = "";
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  }
  const pairs = text.split("\r\n").length - 1;
  const feeds = text.split("\n").length - 1;
  const crlf = pairs > 0 && pairs === feeds;
  return { text: crlf ? text.replaceAll("\r\n", "\n") : text, format: { crlf, singleByte } };
}

export const NEW_TEXT_FORMAT = { crlf: false, singleByte: false };

// The bytes of the editor's `text` in `format`.
export function encodeDefinition(text, format) {
  if (format.crlf)
    text = text.replaceAll("\n", "\r\n");
  if (!format.singleByte)
    return encoder.encode(text);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    bytes[i] = code < 256 ? code : 0x3f; // "?" for what one byte cannot hold
  }
  return bytes;
}

// The offset in `lineText` of the character at byte column `column` (from
// 1) in `format`; past the end of the line, its end.
export function offsetOfColumn(lineText, column, format) {
  let bytes = 0;
  let i = 0;
  while (i < lineText.length && bytes < column - 1) {
    const code = lineText.codePointAt(i);
    bytes += format.singleByte || code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    i += code >= 0x10000 ? 2 : 1;
  }
  return i;
}

// The size of every car file: a file of any other size that is no text is
// neither.
export const CAR_FILE_SIZE = 572;

// Bytes that start files which are surely no text, whatever their name.
const BINARY_STARTS = [
  [0x89, 0x50, 0x4e, 0x47], // PNG
  [0xff, 0xd8, 0xff], // JPEG
  [0x47, 0x49, 0x46, 0x38], // GIF
  [0x25, 0x50, 0x44, 0x46], // PDF
  [0x50, 0x4b, 0x03, 0x04], // zip, and the office formats inside one
  [0x7f, 0x45, 0x4c, 0x46], // ELF
  [0x4d, 0x5a], // a Windows program (MZ)
];

// Whether `bytes` are no text at all: a known binary start, or, in the
// first 4 KiB, more than one byte in 20 a control byte. A text with a stray
// zero or 0x1A byte, or saved as UTF-16 with its byte order mark, still
// opens: the checker says what is wrong with it.
export function looksBinary(bytes) {
  if (BINARY_STARTS.some((start) => start.every((byte, i) => bytes[i] === byte)))
    return true;
  if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff))
    return false;
  const head = bytes.subarray(0, 4096);
  let controls = 0;
  for (const byte of head)
    controls += byte < 0x20 && byte !== 0x09 && byte !== 0x0a && byte !== 0x0d && byte !== 0x0c && byte !== 0x1a;
  return controls * 20 > head.length;
}

// What a file picked or dropped is: "car" (a .cf name, or binary bytes of a
// car file's size, which rigdump then reads or refuses), "text", or
// "other", refused.
export function fileKind(name, bytes) {
  if (/\.cf$/i.test(name))
    return "car";
  if (!looksBinary(bytes))
    return "text";
  return bytes.length === CAR_FILE_SIZE ? "car" : "other";
}
