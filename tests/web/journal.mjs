// The record's journal as the page stores it in the browser (IndexedDB), for seeding a record of
// many rows at once: a line a change, each with the CRC-32 of its text, stored one piece a line.

// CRC-32 of the journal's lines (the reflected polynomial 0xEDB88320).
const CRC_TABLE = Array.from({ length: 256 }, (_, i) => {
  let c = i;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(text) {
  let crc = 0xffffffff;
  for (const byte of Buffer.from(text, 'utf8')) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
}

// The journal line that adds a one-phase row (Co 50.7, R4 3183) with its results as given.
export function addedRow(i, { when, object, connection, voltage, tg, cx }) {
  const id = (0x1000000000000000n + BigInt(i)).toString(16);
  const fields = [id, when, object, connection, voltage, '21', '60', '', '1', '50.7', '3183', '0.012', '1000', '', '',
    tg, cx, '', '', '', ''];
  const line = `A\t${fields.join('\t')}`;
  return `${i === 0 ? 'tgdelta record 1\n' : ''}${line}\t${crc32(line)}\n`;
}

// Run in the page: `pieces` stored as the page's journal (the database created).
export function storePieces(pieces) {
  return new Promise((done, failed) => {
    const request = indexedDB.open('tgdelta-record', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('journal', { autoIncrement: true });
    request.onsuccess = () => {
      const t = request.result.transaction('journal', 'readwrite');
      for (const piece of pieces) t.objectStore('journal').put(piece);
      t.oncomplete = () => {
        request.result.close();
        done(true);
      };
      t.onerror = () => failed(t.error);
    };
    request.onerror = () => failed(request.error);
  });
}
