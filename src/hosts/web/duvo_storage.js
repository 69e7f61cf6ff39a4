// The page's lasting storage of the high-score table: each file of it one record of the browser's
// IndexedDB, read afresh whenever the game reads it and written back alone in one transaction
// whose answer is awaited, and the lock that the tabs of one page share (the browser's Web Locks).
// The records keep the form the page has always stored ({timestamp, mode, contents}), so that a
// table saved by an earlier version of the page is read as it is. Every operation ends: a refusal,
// a throw and a browser that does not answer in time each come back as a failure.
// Without any storage (none in this browser, or refused to this page) the table is kept in the
// page's memory and the page says so.

mergeInto(LibraryManager.library, {
  $DuvoStorage: {
    Database: '/duvo',
    Version: 21,
    Store: 'FILE_DATA',
    FileMode: 33206,     // a regular file readable and writable by all, as the page always wrote
    FolderType: 0x4000,  // a record the page once kept for a folder
    TypeBits: 0xF000,
    // The kinds of failure the host reports (web_browser.h).
    Quota: 1,
    Denied: 2,
    Other: 3,
    NameTaken: 4,
    NameFolder: 5,
    AnswerMs: 10000,     // a browser that has not answered by then will not
    BusyAfterMs: 100,    // as long as a lock on the disk is waited for before it is called busy
    memory: null,        // the files by name, when the browser gives no storage
    locks: {},           // the release of each lock held, by handle
    lastLock: 0,
    saidNoLocks: false,

    kindOf: function(error) {
      var name = error && error.name;
      if (name === 'QuotaExceededError') return DuvoStorage.Quota;
      if (name === 'SecurityError' || name === 'NotAllowedError' || name === 'InvalidStateError')
        return DuvoStorage.Denied;
      return DuvoStorage.Other;
    },

    // Calls back once: with the database opened, or failed(kind, why).
    open: function(opened, failed) {
      var over = false;
      var timer = setTimeout(function() {
        finish(null, DuvoStorage.Other, 'no answer');
      }, DuvoStorage.AnswerMs);
      function finish(db, kind, why) {
        if (over) {
          if (db) db.close();
          return;
        }
        over = true;
        clearTimeout(timer);
        if (db) opened(db); else failed(kind, why);
      }
      try {
        var request = indexedDB.open(DuvoStorage.Database, DuvoStorage.Version);
        request.onupgradeneeded = function() {
          var db = request.result;
          var store = db.objectStoreNames.contains(DuvoStorage.Store)
              ? request.transaction.objectStore(DuvoStorage.Store)
              : db.createObjectStore(DuvoStorage.Store);
          if (!store.indexNames.contains('timestamp'))
            store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        request.onsuccess = function() {
          var db = request.result;
          // Another version of the page that wants to change the database goes first.
          db.onversionchange = function() { db.close(); };
          finish(db);
        };
        request.onerror = function(event) {
          event.preventDefault();
          finish(null, DuvoStorage.kindOf(request.error), String(request.error));
        };
      } catch (error) {
        finish(null, DuvoStorage.kindOf(error), String(error));
      }
    },

    // One transaction on the store: work(store, result) asks, completed(result) when the browser
    // has done all of it, failed(kind) when it refused, threw or did not answer in time (then
    // nothing of it is done).
    transact: function(mode, work, completed, failed) {
      DuvoStorage.open(function(db) {
        var result = {};
        var over = false;
        var transaction = null;
        var timer = setTimeout(function() {
          finish(false, DuvoStorage.Other);
          try {
            if (transaction) transaction.abort();
          } catch (error) {
            // already finished after all
          }
        }, DuvoStorage.AnswerMs);
        function finish(done, kind) {
          if (over) return;
          over = true;
          clearTimeout(timer);
          db.close();
          if (done) completed(result); else failed(kind);
        }
        try {
          transaction = db.transaction([DuvoStorage.Store], mode, {durability: 'strict'});
          transaction.oncomplete = function() { finish(true); };
          transaction.onabort = function() {
            finish(false, DuvoStorage.kindOf(transaction.error));
          };
          work(transaction.objectStore(DuvoStorage.Store), result);
        } catch (error) {
          finish(false, DuvoStorage.kindOf(error));
        }
      }, failed);
    },

    // A stored record's bytes: undefined for no record, null for a folder, false for a record
    // that is not a file of bytes (damaged, or made by something else than the page).
    bytesOf: function(record) {
      if (record === undefined) return undefined;
      if (record === null || typeof record !== 'object') return false;
      if (typeof record.mode === 'number' &&
          (record.mode & DuvoStorage.TypeBits) === DuvoStorage.FolderType)
        return null;
      var contents = record.contents;
      // The page once stored its files as the memory of the program had them: signed bytes.
      if (contents instanceof Uint8Array) return contents;
      if (contents instanceof Int8Array || contents instanceof Uint8ClampedArray)
        return new Uint8Array(contents.buffer, contents.byteOffset, contents.length);
      return false;
    },

    get: function(name, got, failed) {
      if (DuvoStorage.memory) return got(DuvoStorage.memory[name]);
      DuvoStorage.transact('readonly', function(store, result) {
        var request = store.get(name);
        request.onsuccess = function() { result.record = request.result; };
      }, function(result) { got(result.record); }, failed);
    },

    // The new record, and the old one kept under the name keepAs if one is given, in one
    // transaction: both or neither. A name to keep it under that is taken is never written over:
    // failed(NameTaken), or failed(NameFolder) for a folder's record.
    replace: function(name, contents, keepAs, saved, failed) {
      var record = {timestamp: new Date(), mode: DuvoStorage.FileMode, contents: contents};
      var memory = DuvoStorage.memory;
      if (memory) {
        if (keepAs && memory[keepAs] !== undefined)
          return failed(DuvoStorage.takenAs(memory[keepAs]));
        if (keepAs && memory[name] !== undefined) memory[keepAs] = memory[name];
        memory[name] = record;
        return saved();
      }
      var taken = 0;
      DuvoStorage.transact('readwrite', function(store) {
        if (!keepAs) {
          store.put(record, name);
          return;
        }
        var there = store.get(keepAs);
        var old = store.get(name);
        old.onsuccess = function() {
          if (there.result !== undefined) {
            taken = DuvoStorage.takenAs(there.result);
            old.transaction.abort();
            return;
          }
          if (old.result !== undefined) store.put(old.result, keepAs);
          store.put(record, name);
        };
      }, function() { saved(); }, function(kind) { failed(taken || kind); });
    },

    takenAs: function(record) {
      return DuvoStorage.bytesOf(record) === null ? DuvoStorage.NameFolder : DuvoStorage.NameTaken;
    },

    keep: function(release) {
      var handle = ++DuvoStorage.lastLock;
      DuvoStorage.locks[handle] = release;
      return handle;
    },

    unlock: function(handle) {
      var release = DuvoStorage.locks[handle];
      delete DuvoStorage.locks[handle];
      if (release) release();
    },

    // A program that ends holds no lock any more, as a process's locks go with it.
    unlockAll: function() {
      Object.keys(DuvoStorage.locks).forEach(function(handle) { DuvoStorage.unlock(handle); });
    },

    // done(handle) once the lock is held, done(0) when another tab holds it still after a moment,
    // done(-1) when it cannot be taken at all. done answers whether the program took the answer.
    lock: function(name, done) {
      if (DuvoStorage.memory) return done(DuvoStorage.keep(function() {}));
      if (!navigator.locks) {
        // Only an old browser, or a page not served from a secure origin, has no Web Locks: the
        // save still reads the table again right before it writes.
        if (!DuvoStorage.saidNoLocks) err('duvo: this browser cannot lock the high scores ' +
                                          'across its tabs; saving them without a lock');
        DuvoStorage.saidNoLocks = true;
        return done(DuvoStorage.keep(function() {}));
      }
      var controller = new AbortController();
      var timer = setTimeout(function() { controller.abort(); }, DuvoStorage.BusyAfterMs);
      try {
        navigator.locks.request(name, {signal: controller.signal}, function() {
          clearTimeout(timer);
          return new Promise(function(release) {
            var handle = DuvoStorage.keep(release);
            if (!done(handle)) DuvoStorage.unlock(handle);
          });
        }).catch(function(error) {
          clearTimeout(timer);
          done(error && error.name === 'AbortError' ? 0 : -1);
        });
      } catch (error) {
        clearTimeout(timer);
        done(-1);
      }
    },
  },
});
