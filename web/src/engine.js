// The format library, compiled to WebAssembly, behind plain functions: the
// page hands it bytes and reads back JSON (see web/binding/).
import createWorkshop from "workshop-module";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export async function loadEngine() {
  const module = await createWorkshop();

  // Copies the name and the bytes into the binding's input buffer.
  function put(name, bytes) {
    const nameBytes = encoder.encode(name);
    const at = module._workshop_input(nameBytes.length + bytes.length);
    module.HEAPU8.set(nameBytes, at);
    module.HEAPU8.set(bytes, at + nameBytes.length);
    return nameBytes.length;
  }

  function reply(pointer) {
    const size = module._workshop_reply_size();
    return JSON.parse(decoder.decode(module.HEAPU8.subarray(pointer, pointer + size)));
  }

  return {
    // The definition text's bytes as rigcheck and rigsmith see them: see
    // definition_view.h for what comes back. `car` is the car file's bytes
    // when the text compiles, else null.
    viewDefinition(name, bytes) {
      const nameSize = put(name, bytes);
      const view = reply(module._workshop_view_definition(nameSize, bytes.length));
      const car = module._workshop_car_file();
      view.car = car ? module.HEAPU8.slice(car, car + module._workshop_car_file_size()) : null;
      return view;
    },
    // A car file's bytes as rigdump reads them: {text} or {problem}.
    openCarFile(name, bytes) {
      const nameSize = put(name, bytes);
      return reply(module._workshop_open_car_file(nameSize, bytes.length));
    },
    // The page of a rigcheck code, as rigcheck --explain prints it (text),
    // or null when no code has that name.
    explainCode(code) {
      const nameSize = put(code, new Uint8Array(0));
      return reply(module._workshop_explain_code(nameSize)).page;
    },
  };
}
