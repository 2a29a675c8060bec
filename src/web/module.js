// The page and its WebAssembly module: the texts that cross between them (UTF-8 in the module's
// memory), the module compiled from the bytes the page carries, and measurement lines computed
// as `tgdelta-calc --batch` computes them. The page's scripts (module.js, window.js, storage.js,
// record.js, start.js) are put together into one script of the page, in that order, in one scope.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let M = null; // the module

function utf8Length(codePoint) {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

function isAscii(text) {
  return !/[^\x00-\x7f]/.test(text);
}

// A position in the <input>'s UTF-16 text as a byte position in its UTF-8 text, and back.
function bytePosition(text, unit) {
  if (isAscii(text)) return unit;
  let bytes = 0;
  for (let i = 0; i < unit && i < text.length; ) {
    const cp = text.codePointAt(i);
    bytes += utf8Length(cp);
    i += cp >= 0x10000 ? 2 : 1;
  }
  return bytes;
}

function unitPosition(text, byte) {
  if (byte <= 0) return 0;
  if (isAscii(text)) return Math.min(byte, text.length);
  let bytes = 0;
  let i = 0;
  while (i < text.length && bytes < byte) {
    const cp = text.codePointAt(i);
    bytes += utf8Length(cp);
    i += cp >= 0x10000 ? 2 : 1;
  }
  return i;
}

// Short ASCII texts (names, readings, results) are the common case of every keystroke: they
// cross without the encoder's and decoder's own allocations.
function decode(pointer, length) {
  if (length <= 0) return '';
  const bytes = M.HEAPU8.subarray(pointer, pointer + length);
  if (length <= 64) {
    let ascii = true;
    for (let i = 0; i < length && ascii; ++i) ascii = bytes[i] < 0x80;
    if (ascii) return String.fromCharCode.apply(null, bytes);
  }
  return decoder.decode(bytes);
}

// `text` as UTF-8 in memory from malloc, NUL-terminated; its byte length goes to *lengthPointer
// when one is given. The caller frees it.
function encode(text, lengthPointer) {
  const capacity = 3 * text.length + 1;
  const pointer = M._malloc(capacity);
  const length = encoder.encodeInto(text, M.HEAPU8.subarray(pointer, pointer + capacity)).written;
  M.HEAPU8[pointer + length] = 0;
  if (lengthPointer) M.HEAP32[lengthPointer >> 2] = length;
  return { pointer, length };
}

// Calls `fn(pointer, length)` with `text` in the module's memory.
function withText(text, fn) {
  const { pointer, length } = encode(text);
  try {
    return fn(pointer, length);
  } finally {
    M._free(pointer);
  }
}

// A string the module returns with its length through an out-parameter.
function returnedText(call) {
  const lengthPointer = M._malloc(4);
  try {
    const pointer = call(lengthPointer);
    return decode(pointer, M.HEAP32[lengthPointer >> 2]);
  } finally {
    M._free(lengthPointer);
  }
}

// Measurement lines computed exactly as `tgdelta-calc --batch` computes them: a text gives a
// text, bytes (a Uint8Array, such as a measurement file read as it is) give the output bytes.
function batch(input, options = {}) {
  const co = options.co === undefined ? '50.7' : String(options.co);
  const r4 = options.r4 === undefined ? '3183' : String(options.r4);
  if (co !== '50.7' && co !== '49.71') throw new RangeError('co takes 50.7 or 49.71');
  if (r4 !== '3183' && r4 !== '318.3') throw new RangeError('r4 takes 3183 or 318.3');
  const bytes = typeof input === 'string' ? encoder.encode(input) : new Uint8Array(input);
  const pointer = M._malloc(bytes.length + 1);
  const lengthPointer = M._malloc(4);
  try {
    M.HEAPU8.set(bytes, pointer);
    const out = M._tg_batch(pointer, bytes.length, co === '50.7' ? 1 : 0, r4 === '3183' ? 1 : 0,
      options.raw ? 1 : 0, lengthPointer);
    const result = M.HEAPU8.slice(out, out + M.HEAP32[lengthPointer >> 2]);
    return typeof input === 'string' ? decoder.decode(result) : result;
  } finally {
    M._free(lengthPointer);
    M._free(pointer);
  }
}

// The module's bytes, carried by the page in base64 (decoded by the browser itself where it
// can).
function moduleBytes() {
  const base64 = document.getElementById('Module').textContent.trim();
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The module is compiled at once on the page's thread, which is quickest for a module this
// small; a browser that allows that only for smaller modules compiles it in the background.
function loadModule() {
  return new Promise((resolve, reject) => {
    const instantiateWasm = (imports, receive) => {
      const bytes = moduleBytes();
      try {
        const module = new WebAssembly.Module(bytes);
        const instance = new WebAssembly.Instance(module, imports);
        receive(instance, module);
        return instance.exports;
      } catch (error) {
        WebAssembly.instantiate(bytes, imports).then((r) => receive(r.instance, r.module), reject);
        return {};
      }
    };
    TgdeltaModule({ toolkit, instantiateWasm }).then(resolve, reject);
  });
}
