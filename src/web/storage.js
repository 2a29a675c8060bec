// The record's journal in the browser's storage of the page's origin (IndexedDB): each action's
// journal bytes are stored, in one transaction with reading what other tabs stored since, before
// the page shows the action as done. The database is created with the first row. The module
// holds the journal in memory; the record panel (record.js) says what became of each action.

const kDatabase = 'tgdelta-record';
const kJournal = 'journal';
const kHeader = 'tgdelta record ';
const kJoinAbove = 64; // pieces of the journal read at the start before they are joined

const storage = {
  database: null, // the open database, once it exists
  error: undefined, // why the database could not be opened or created
  lastKey: 0, // the last stored piece of the journal taken into the record
  pending: '', // journal bytes not yet stored (a failed store is retried with the next action)
  queue: Promise.resolve(),
  channel: null,
};

// A failure of the storage the page itself finds: the name of its text (texts.h), said in the
// program's language once the module is there.
class StorageRefusal extends Error {
  constructor(text) {
    super(text);
    this.text = text;
  }
}

// Why the browser refused, in the operator's words where the page knows them; the browser's own
// error as it names it otherwise.
function storageReason(error) {
  if (error instanceof StorageRefusal) return recordText(error.text);
  if (error && (error.message || error.name)) return `${error.name}: ${error.message}`;
  return error ? String(error) : recordText('StorageAborted');
}

// Why a change is not stored: the storage is missing altogether, or this store failed.
function storageMessage(error) {
  return storage.error !== undefined
    ? recordText('StorageMissing', storageReason(storage.error))
    : recordText('StorageNotStored', storageReason(error));
}

// The stored pieces joined as one journal: every piece begins with the header when it was the
// first for its tab, and only the journal's own first header is kept.
function joinPieces(pieces, empty) {
  let text = '';
  for (const piece of pieces) {
    let bytes = piece;
    if ((!empty || text !== '') && bytes.startsWith(kHeader)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
    text += bytes;
  }
  return text;
}

// The database, opened; created only when `create`: without it a missing database stays
// missing (nothing is stored until the first row), and null comes back.
function openDatabase(create) {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined' || indexedDB === null) {
      reject(new StorageRefusal('StorageNone'));
      return;
    }
    let request;
    try {
      request = indexedDB.open(kDatabase, 1);
    } catch (error) {
      reject(error);
      return;
    }
    let aborted = false;
    request.onupgradeneeded = () => {
      if (!create) {
        aborted = true;
        request.transaction.abort();
        return;
      }
      request.result.createObjectStore(kJournal, { autoIncrement: true });
    };
    request.onsuccess = () => {
      const database = request.result;
      database.onversionchange = () => database.close();
      resolve(database);
    };
    request.onerror = (event) => {
      if (aborted) {
        event.preventDefault();
        resolve(null);
      } else {
        reject(request.error);
      }
    };
    request.onblocked = () => reject(new StorageRefusal('StorageBlocked'));
  });
}

// The journal's pieces stored after `lastKey`, taken into the record, in `transaction`.
function readNewPieces(store, then) {
  // The keys first: mostly there is nothing new, and nothing more to ask.
  const range = IDBKeyRange.lowerBound(storage.lastKey, true);
  const keys = store.getAllKeys(range);
  keys.onsuccess = () => {
    const empty = storage.lastKey === 0;
    if (keys.result.length === 0) {
      then([], empty, empty);
      return;
    }
    const values = store.getAll(range);
    values.onsuccess = () => {
      storage.lastKey = keys.result[keys.result.length - 1];
      then(values.result, false, empty);
    };
  };
}

// Reads the stored record once, when the page starts, while the module compiles: the journal's
// text, and the failure that kept it from being read (null when none). Creates nothing.
async function readStoredRecord() {
  let database = null;
  try {
    database = await openDatabase(false);
  } catch (error) {
    storage.error = error;
  }
  if (database === null) return { text: '', failure: null };
  storage.database = database;
  return new Promise((resolve) => {
    // Each action stores a piece of its own; many small pieces are slow to read, so they are
    // joined into one at the start, in the transaction that read them.
    const transaction = database.transaction(kJournal, 'readwrite');
    let read = false;
    readNewPieces(transaction.objectStore(kJournal), (pieces, none, empty) => {
      const text = joinPieces(pieces, empty);
      read = true;
      if (pieces.length > kJoinAbove) {
        const store = transaction.objectStore(kJournal);
        store.delete(IDBKeyRange.upperBound(storage.lastKey, true));
        store.put(text, storage.lastKey);
      }
      resolve({ text, failure: null });
    });
    transaction.onabort = () => {
      if (read) return; // only the joining failed: the pieces stay as they were
      resolve({ text: '', failure: { error: transaction.error } });
    };
  });
}

// Runs one action of the operator after the ones before it: `act()` calls the module and gives
// its outcome ({error, bytes} or {refused}); `done(outcome, storedError)` tells the operator.
function recordAction(act, done) {
  storage.queue = storage.queue.then(() => runAction(act, done)).catch((error) => {
    setStatus(String(error));
  });
  return storage.queue;
}

async function runAction(act, done) {
  if (storage.database === null && storage.error === undefined) {
    try {
      storage.database = await openDatabase(true);
      // Kept when the browser runs short of room, where the browser grants that.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      if (storage.pending === '') await pickUpRows(); // a tab that created it meanwhile
    } catch (error) {
      storage.error = error;
    }
  }
  const database = storage.database;
  if (database === null) {
    const outcome = act();
    if (outcome.bytes) storage.pending += outcome.bytes;
    done(outcome, outcome.bytes ? storageMessage(storage.error) : '');
    return;
  }
  await new Promise((resolve) => {
    let outcome = null;
    let transaction;
    try {
      transaction = database.transaction(kJournal, 'readwrite');
    } catch (error) {
      outcome = act();
      if (outcome.bytes) storage.pending += outcome.bytes;
      done(outcome, storageMessage(error));
      resolve();
      return;
    }
    const store = transaction.objectStore(kJournal);
    readNewPieces(store, (pieces, none, empty) => {
      if (pieces.length > 0) takeJournal(joinPieces(pieces, empty));
      outcome = act();
      if (outcome.bytes) storage.pending += outcome.bytes;
      if (storage.pending === '') return;
      let bytes = storage.pending;
      if (!none && bytes.startsWith(kHeader)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
      const put = store.put(bytes);
      put.onsuccess = () => {
        storage.lastKey = put.result;
      };
    });
    transaction.oncomplete = () => {
      if (outcome === null) outcome = { error: '', bytes: '' };
      const stored = storage.pending !== '';
      storage.pending = '';
      if (stored) everyRowStored();
      done(outcome, '');
      if (stored && storage.channel !== null) storage.channel.postMessage('stored');
      resolve();
    };
    transaction.onabort = () => {
      if (outcome === null) outcome = act();
      done(outcome, storageMessage(transaction.error));
      resolve();
    };
  });
}

// Rows other tabs stored, picked up.
function pickUpRows() {
  const database = storage.database;
  if (database === null) return Promise.resolve();
  return new Promise((resolve) => {
    const transaction = database.transaction(kJournal, 'readonly');
    readNewPieces(transaction.objectStore(kJournal), (pieces, none, empty) => {
      if (pieces.length > 0) takeJournal(joinPieces(pieces, empty));
      resolve();
    });
    transaction.onerror = transaction.onabort = () => resolve();
  });
}

function onOtherTab() {
  storage.queue = storage.queue.then(async () => {
    if (storage.database === null) {
      try {
        storage.database = await openDatabase(false);
      } catch {
        return;
      }
    }
    await pickUpRows();
    refreshRows();
  });
}

// Other tabs of the same place tell this one when they stored; it also looks when it comes to
// the front.
function watchOtherTabs() {
  if (typeof BroadcastChannel === 'function') {
    storage.channel = new BroadcastChannel(kDatabase);
    storage.channel.onmessage = onOtherTab;
  }
  addEventListener('focus', onOtherTab);
}
