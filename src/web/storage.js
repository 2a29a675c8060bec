// The record's journals in the browser's storage of the page's origin (IndexedDB): the rows'
// and the passports', each in an object store of one database. Each action's journal bytes are
// stored, in one transaction with reading what other tabs stored since, before the page shows
// the action as done. The database is created with the first row or passport. The module holds
// the journals in memory; the record panel (record.js) says what became of each action.

const kDatabase = 'tgdelta-record';
// Version 1 held the rows' journal only; version 2 adds the passports' store beside it.
const kVersion = 2;
const kJournal = 'journal';
const kPassports = 'passports';
const kJoinAbove = 64; // pieces of the journal read at the start before they are joined

// A journal kept in an object store: its header (which every tab's first piece begins with),
// the outcome's field of the bytes an action appended to it, the last stored piece taken into
// the module, and its bytes not yet stored (a failed store is retried with the next action).
function storedJournal(store, header, bytes, take) {
  return { store, header, bytes, take, lastKey: 0, pending: '' };
}

const storage = {
  database: null, // the open database, once it exists
  error: undefined, // why the database could not be opened or created
  // The passports first: a row taken from another tab finds the passports it was added with.
  journals: [
    storedJournal(kPassports, 'tgdelta passports ', 'passportBytes', (text) => takePassports(text)),
    storedJournal(kJournal, 'tgdelta record ', 'bytes', (text) => takeJournal(text)),
  ],
  queue: Promise.resolve(),
  channel: null,
};
const kStores = storage.journals.map((j) => j.store);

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
function joinPieces(pieces, empty, header) {
  let text = '';
  for (const piece of pieces) {
    let bytes = piece;
    if ((!empty || text !== '') && bytes.startsWith(header)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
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
      request = indexedDB.open(kDatabase, kVersion);
    } catch (error) {
      reject(error);
      return;
    }
    let aborted = false;
    request.onupgradeneeded = (event) => {
      // A missing database stays missing; one of an earlier version gains the stores it lacks,
      // its rows' journal left as it is.
      if (!create && event.oldVersion === 0) {
        aborted = true;
        request.transaction.abort();
        return;
      }
      const names = request.result.objectStoreNames;
      for (const name of kStores)
        if (!names.contains(name)) request.result.createObjectStore(name, { autoIncrement: true });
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

// The pieces of `journal` stored after its `lastKey`, in `transaction`.
function readNewPieces(transaction, journal, then) {
  const store = transaction.objectStore(journal.store);
  // The keys first: mostly there is nothing new, and nothing more to ask.
  const range = IDBKeyRange.lowerBound(journal.lastKey, true);
  const keys = store.getAllKeys(range);
  keys.onsuccess = () => {
    const empty = journal.lastKey === 0;
    if (keys.result.length === 0) {
      then([], empty, empty);
      return;
    }
    const values = store.getAll(range);
    values.onsuccess = () => {
      journal.lastKey = keys.result[keys.result.length - 1];
      then(values.result, false, empty);
    };
  };
}

// The new pieces of every journal, one after the other in `transaction`: `each(journal, pieces,
// none, empty)` for each, then `then()`.
function readEveryJournal(transaction, each, then) {
  const step = (i) => {
    if (i === storage.journals.length) {
      then();
      return;
    }
    const journal = storage.journals[i];
    readNewPieces(transaction, journal, (pieces, none, empty) => {
      each(journal, pieces, none, empty);
      step(i + 1);
    });
  };
  step(0);
}

// What other tabs stored, taken into the module.
function takePieces(journal, pieces, empty) {
  if (pieces.length > 0) journal.take(joinPieces(pieces, empty, journal.header));
}

// Reads the stored record once, when the page starts, while the module compiles: the texts of
// the rows' and the passports' journals, and the failure that kept them from being read (null
// when none). Creates nothing.
async function readStoredRecord() {
  let database = null;
  try {
    database = await openDatabase(false);
  } catch (error) {
    storage.error = error;
  }
  if (database === null) return { text: '', passports: '', failure: null };
  storage.database = database;
  return new Promise((resolve) => {
    // Each action stores a piece of its own; many small pieces are slow to read, so they are
    // joined into one at the start, in the transaction that read them.
    const transaction = database.transaction(kStores, 'readwrite');
    const texts = {};
    let read = false;
    readEveryJournal(transaction, (journal, pieces, none, empty) => {
      const text = joinPieces(pieces, empty, journal.header);
      texts[journal.store] = text;
      if (pieces.length > kJoinAbove) {
        const store = transaction.objectStore(journal.store);
        store.delete(IDBKeyRange.upperBound(journal.lastKey, true));
        store.put(text, journal.lastKey);
      }
    }, () => {
      read = true;
      resolve({ text: texts[kJournal], passports: texts[kPassports], failure: null });
    });
    transaction.onabort = () => {
      if (read) return; // only the joining failed: the pieces stay as they were
      for (const journal of storage.journals) journal.lastKey = 0;
      resolve({ text: '', passports: '', failure: { error: transaction.error } });
    };
  });
}

// Runs one action of the operator after the ones before it: `act()` calls the module and gives
// its outcome ({error, bytes, passportBytes} or {refused}); `done(outcome, storedError)` tells
// the operator.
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
      if (!storage.journals.some((journal) => journal.pending !== '')) await pickUpRows(); // a tab that created it meanwhile
    } catch (error) {
      storage.error = error;
    }
  }
  const database = storage.database;
  // The bytes the action appended to each journal, kept until they are stored.
  const keep = (outcome) => {
    let any = false;
    for (const journal of storage.journals) {
      if (outcome[journal.bytes]) {
        journal.pending += outcome[journal.bytes];
        any = true;
      }
    }
    return any;
  };
  const pending = () => storage.journals.some((journal) => journal.pending !== '');
  if (database === null) {
    const outcome = act();
    done(outcome, keep(outcome) ? storageMessage(storage.error) : '');
    return;
  }
  await new Promise((resolve) => {
    let outcome = null;
    let transaction;
    try {
      transaction = database.transaction(kStores, 'readwrite');
    } catch (error) {
      outcome = act();
      keep(outcome);
      done(outcome, storageMessage(error));
      resolve();
      return;
    }
    const nothingStored = new Map();
    readEveryJournal(transaction, (journal, pieces, none, empty) => {
      takePieces(journal, pieces, empty);
      nothingStored.set(journal, none);
    }, () => {
      outcome = act();
      keep(outcome);
      for (const journal of storage.journals) {
        if (journal.pending === '') continue;
        let bytes = journal.pending;
        if (!nothingStored.get(journal) && bytes.startsWith(journal.header)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
        const put = transaction.objectStore(journal.store).put(bytes);
        put.onsuccess = () => {
          journal.lastKey = put.result;
        };
      }
    });
    transaction.oncomplete = () => {
      if (outcome === null) outcome = { error: '', bytes: '', passportBytes: '' };
      const stored = pending();
      for (const journal of storage.journals) journal.pending = '';
      if (stored) everyRowStored();
      done(outcome, '');
      if (stored && storage.channel !== null) storage.channel.postMessage('stored');
      resolve();
    };
    transaction.onabort = () => {
      if (outcome === null) {
        outcome = act();
        keep(outcome);
      }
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
    let transaction;
    try {
      transaction = database.transaction(kStores, 'readonly');
    } catch {
      resolve();
      return;
    }
    readEveryJournal(transaction, (journal, pieces, none, empty) => takePieces(journal, pieces, empty), resolve);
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
