// The high-score table in the browser's storage, as tabs of one page share it: two tabs that
// each finish a game keep all their places, a tab opened before the table existed keeps the other
// tab's places, a tab's save waits while another tab holds the lock, storage that fails is a
// failed save shown as one, no storage at all is said on the page and the game plays on, a stored
// record that is not a table is the game's report of an unreadable file, and storage holds
// nothing but the table after a reload right after a save. Each in a session of its own, which
// starts with empty storage. Written against the engines' API; the checks with two tabs at once
// want an engine whose tabs run side by side (engine.can.tabs), and storage over quota wants one
// where the test can set the quota (engine.can.quota: Chromium, through CDP).

const TableKey = '/duvo/dhigh.duv';
const LockName = 'duvo /duvo/dhigh.duv';
const Terminator = 7;   // ends each field of the stored table
const Scramble = 7;     // added to each character of it
const FieldsPerEntry = 6;
const NameField = 2;

// The test's hooks (hooks.js) make opening the browser's storage throw, from the start (#nostorage
// in the address) or from the moment a test sets window.duvoRefuse.

// Every record of the page's storage: its bytes (their count alone for one too big to carry back
// at every look: a WebDriver engine takes seconds for a megabyte), or what else it is.
function storedRecords(page) {
  return page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open('/duvo');
    open.onupgradeneeded = () => open.transaction.abort();  // none yet: never made by the test
    open.onerror = () => done({});
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        done({});
        return;
      }
      const records = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          done(records);
          return;
        }
        const value = at.value;
        const contents = value && value.contents;
        const bytes = contents instanceof Uint8Array || contents instanceof Int8Array
          ? new Uint8Array(contents.buffer, contents.byteOffset, contents.length) : null;
        records[at.key] = !bytes ? { other: JSON.stringify(value) }
          : bytes.length > 65536 ? { length: bytes.length }
          : { length: bytes.length, bytes: Array.from(bytes) };
        at.continue();
      };
      cursor.onerror = () => done(records);
    };
  }));
}

// Puts records into the page's storage, where the page's own table would be. A contents of
// { bytes, signed } or { fill, length } is made in the page as the typed array it describes, a
// timestamp 'now' as the page's Date; the answer says how the write ended, and where it stopped
// if the browser never answered.
function putRecords(page, records) {
  return page.evaluate((records) => new Promise((done) => {
    const made = (c) => c && c.bytes ? new (c.signed ? Int8Array : Uint8Array)(c.bytes)
      : c && c.fill !== undefined ? new Uint8Array(c.length).fill(c.fill) : c;
    const value = (r) => r && typeof r === 'object'
      ? { ...r, contents: made(r.contents), ...(r.timestamp === 'now' ? { timestamp: new Date() } : {}) }
      : r;
    let stage = 'open';
    const timer = setTimeout(() => done(`no answer after ${stage}`), 20000);
    const end = (how) => { clearTimeout(timer); done(how); };
    const open = indexedDB.open('/duvo');
    open.onerror = () => end(`open: ${open.error}`);
    open.onblocked = () => { stage = 'open blocked'; };
    open.onsuccess = () => {
      try {
        const db = open.result;
        stage = `opened at version ${db.version} with stores [${[...db.objectStoreNames]}]`;
        const transaction = db.transaction('FILE_DATA', 'readwrite');
        for (const [key, r] of Object.entries(records)) transaction.objectStore('FILE_DATA').put(value(r), key);
        transaction.oncomplete = () => { db.close(); end('written'); };
        transaction.onabort = () => { db.close(); end(`aborted: ${transaction.error}`); };
      } catch (e) {
        end(`${stage}, then: ${e}`);
      }
    };
  }), records);
}

// The names of the stored table, place by place.
function namesOf(record) {
  if (!record || !record.bytes) return [];
  const fields = [];
  let field = '';
  for (const byte of record.bytes) {
    if (byte === Terminator) {
      fields.push(field);
      field = '';
    } else {
      field += String.fromCharCode(byte - Scramble);
    }
  }
  return fields.filter((_, i) => i % FieldsPerEntry === NameField).map((name) => name.trim());
}

async function storedNames(page) {
  return namesOf((await storedRecords(page))[TableKey]);
}

// Tabs of the page in sessions of their own, and the steps of a game that they take.
function tabs(engine, url, t) {
  const { waitForText } = t;
  const pause = (page, ms) => t.pause(ms);
  const sessions = [];
  const pages = [];
  const h = { url, engine, pause, waitForText, check: t.check, screenText: t.screenText };

  h.newSession = async () => {
    const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
    sessions.push(session);
    return session;
  };

  h.openTab = async (session, seed, hash = '') => {
    const page = await session.newPage();
    pages.push(page);
    await page.goto(`${url}?seed=${seed}${hash}`);
    // The first frame comes after the program has opened its storage: a check's own records
    // written before then would make the database without the page's store.
    await page.waitFor(() => window.duvoPage && window.duvoPage.frames > 0, null, 10000);
    return page;
  };

  h.until = async (page, test, ms = 8000) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await test()) return true;
      await pause(page, 100);
    }
    return false;
  };

  // The errors of every page so far (an engine may have to ask the page for them).
  h.errors = async () => (await Promise.all(pages.map((page) => page.errors()))).flat();

  // A game in which each player drops a piece, which earns both a place in a new table, ended
  // with F10: the table is loaded for the first player's place. A report on the file (as for a
  // table not there yet) is answered with a key; what it said comes back with whether the table
  // was shown.
  h.playToTable = async (page) => {
    if (!(await page.hidden('#go'))) await page.click('#go');
    await t.startGame(page);
    await pause(page, 300);
    await page.press('Space');
    await page.press('Enter');
    await pause(page, 300);
    await page.press('F10');
    let report = '';
    await h.until(page, async () => {
      const text = await t.screenText(page);
      if (text.includes('Taste, um fortzufahren')) report = text;
      return report || text.includes('DIE 100 BESTEN');
    }, 5000);
    if (report) await page.press('Tab');
    return { shown: await waitForText(page, 'DIE 100 BESTEN'), report };
  };

  // The first player's name, then on to the second player's place.
  h.firstName = async (page, name) => {
    await pause(page, 1000);  // keys typed before the table is read are dropped
    await page.type(name);
    await waitForText(page, name);
    await page.press('Enter');
    await pause(page, 500);
    await page.press('Enter');
    await pause(page, 1000);
  };

  // The second player's name: its Enter saves the table.
  h.secondName = async (page, name) => {
    await page.type(name);
    await waitForText(page, name);
    await page.press('Enter');
  };

  // Both names of a game, and until the storage holds them.
  h.names = async (page, first, second) => {
    await h.firstName(page, first);
    await h.secondName(page, second);
    return h.until(page, async () => holdsAll(await storedNames(page), [first, second]));
  };

  // From the table's view back to the title.
  h.leaveTable = async (page) => {
    await pause(page, 1000);
    await page.press('Enter');
    await pause(page, 500);
    await page.press('Enter');
    await pause(page, 700);
  };

  h.closeAll = async () => {
    for (const session of sessions) await session.close().catch(() => {});
  };
  return h;
}

const holdsAll = (names, wanted) => wanted.every((name) => names.includes(name));

// Two tabs end their games with the table as it was (none yet), then save one after the other.
async function twoTabs(h) {
  const session = await h.newSession();
  const a = await h.openTab(session, 3);
  const b = await h.openTab(session, 4);
  const ended = (await h.playToTable(a)).shown && (await h.playToTable(b)).shown;
  await h.names(a, 'Anna', 'Berta');
  await h.names(b, 'Carl', 'Dora');
  const names = await storedNames(a);
  h.check(ended && holdsAll(names, ['Anna', 'Berta', 'Carl', 'Dora']),
          `two tabs that each finish a game both keep their places (${names.slice(0, 5)})`);
}

// A tab opened before there was a table, then another tab saves, then the first one. Then a
// reload right after a save: the storage holds the table and nothing else of the game.
async function staleTab(h) {
  const session = await h.newSession();
  const stale = await h.openTab(session, 5);
  const other = await h.openTab(session, 6);
  await h.playToTable(other);
  await h.names(other, 'Emil', 'Frida');
  await h.playToTable(stale);
  await h.names(stale, 'Gerd', 'Hanna');
  const names = await storedNames(other);
  h.check(holdsAll(names, ['Emil', 'Frida', 'Gerd', 'Hanna']),
          `a tab opened before the table existed keeps the other tab's places (${names.slice(0, 5)})`);

  await h.leaveTable(stale);
  await h.playToTable(stale);
  await h.firstName(stale, 'Ida');
  await h.secondName(stale, 'Jan');
  await h.pause(stale, 150);
  await stale.reload();
  await stale.waitFor(() => window.duvoPage && window.duvoPage.frames > 0, null, 5000);
  const keys = Object.keys(await storedRecords(stale));
  h.check(keys.length === 1 && keys[0] === TableKey,
          `a reload right after a save leaves only the table in storage (${keys})`);
}

// Another tab holds the lock: the save waits for it, then saves.
async function lockHeld(h) {
  const session = await h.newSession();
  const page = await h.openTab(session, 7);
  const holder = await h.openTab(session, 8);
  await holder.evaluate((name) => new Promise((held) => {
    navigator.locks.request(name, () => new Promise((release) => {
      window.releaseTableLock = release;
      held();
    }));
  }), LockName);
  await h.playToTable(page);
  await h.firstName(page, 'Karl');
  await h.secondName(page, 'Lena');
  await h.pause(page, 1500);
  const whileHeld = await storedRecords(page);
  const notice = await page.evaluate(() => (document.getElementById('status') || {}).textContent || '');
  await holder.evaluate(() => window.releaseTableLock());
  await h.until(page, async () => holdsAll(await storedNames(page), ['Karl', 'Lena']));
  const after = await storedNames(page);
  h.check(whileHeld[TableKey] === undefined && holdsAll(after, ['Karl', 'Lena']),
          `a save waits while another tab holds the lock, then saves (${after.slice(0, 2)})`);
  h.check(notice.includes('waiting to save the high scores'),
          `the page's status line shows the game's notice while it waits: "${notice}"`);
}

// Storage that fails at the save: the game's report of a failed save and its exit status, and
// nothing saved. Over quota only where the test can set the quota (Chromium, through CDP).
async function failingStorage(h) {
  const origin = new URL(h.url).origin;
  const failures = [
    { what: 'over quota', reason: 'Kontingent', wants: 'quota',
      fail: (page) => page.cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 }),
      heal: (page) => page.cdp.send('Storage.overrideQuotaForOrigin', { origin }) },
    { what: 'with open() throwing', reason: 'Keine Berechtigung',
      fail: (page) => page.evaluate(() => { window.duvoRefuse = true; }), heal: async () => {} },
  ];
  for (const failure of failures) {
    if (failure.wants && !h.engine.can[failure.wants]) {
      console.log(`skip [${h.engine.name}] storage ${failure.what}: the test cannot set the quota in this engine`);
      continue;
    }
    const session = await h.newSession();
    const page = await h.openTab(session, 9);
    await h.playToTable(page);
    await h.firstName(page, 'Max');
    await failure.fail(page);
    await h.secondName(page, 'Nina');
    const reported = await h.waitForText(page, 'konnte nicht gespeichert werden', 5000);
    const text = await h.screenText(page);
    await page.press('Enter');
    await page.waitFor(() => !window.duvoPage.running, null, 5000);
    const end = await page.evaluate(() => ({ code: window.duvoPage.exitCode, crashed: window.duvoPage.crashed }));
    await page.evaluate(() => { window.duvoRefuse = false; });
    await failure.heal(page);
    const names = await storedNames(page);
    h.check(reported && text.includes(failure.reason) && end.code === 1 && end.crashed === null &&
            !names.includes('Nina'),
            `storage ${failure.what} at the save: the failure report, exit status ${end.code}, nothing saved`);
  }
}

// No storage from the start: the page says so, and the table lasts in the page's memory.
async function noStorage(h) {
  const session = await h.newSession();
  const page = await h.openTab(session, 10, '#nostorage');
  const shown = () => {
    const line = document.getElementById('status');
    return line && !line.hidden && line.textContent.includes('keinen Speicher');
  };
  const said = await page.waitFor(shown, null, 5000);
  const seen = await page.evaluate(() => ({ now: document.getElementById('status').textContent,
                                            hidden: document.getElementById('status').hidden,
                                            all: window.duvoPage.statuses }));
  h.check(said, `without storage the page says so: "${seen.now}"${seen.hidden ? ' (hidden)' : ''}, ` +
                `all it said: ${JSON.stringify(seen.all)}`);
  await h.playToTable(page);
  await h.firstName(page, 'Olga');
  await h.secondName(page, 'Paul');
  await h.pause(page, 500);
  const names = namesOf(await page.evaluate((key) => {
    const file = (window.duvoPage.memoryFiles || {})[key];
    return file && { bytes: Array.from(file.contents) };
  }, TableKey));
  await h.leaveTable(page);
  await h.playToTable(page);
  // The next game's first place comes after both places of the game before.
  const third = await h.waitForText(page, '│     3.', 3000);
  const running = await page.evaluate(() => window.duvoPage.running && !window.duvoPage.crashed);
  h.check(holdsAll(names, ['Olga', 'Paul']) && third && running,
          `without storage the game plays on, the table kept in the page's memory for the next game (${names.slice(0, 2)})`);
}

// Records that are no table of bytes: the game's report where it cannot read them, and a save
// that keeps them aside, under a name no other record has.
async function craftedRecords(h) {
  const earlier = { contents: { bytes: [1, 2, 3] }, mode: 33206 };
  const crafted = [
    { what: 'a number', record: 42, report: true, keptAs: '.bak' },
    { what: 'contents that are text', record: { contents: 'not bytes', mode: 33206 }, report: true,
      bak: earlier, keptAs: '.2.bak' },
    { what: 'a megabyte of bytes', record: { contents: { fill: 65, length: 1 << 20 }, mode: 33206 },
      report: false, keptAs: '.bak', keptLength: 1 << 20 },
  ];
  for (const { what, record, report, bak, keptAs, keptLength } of crafted) {
    const session = await h.newSession();
    const page = await h.openTab(session, 11);
    // The write says how it ended: a browser that refuses it must fail the check, not hang it.
    const written = await putRecords(
      page, bak ? { [TableKey]: record, [TableKey + '.bak']: bak } : { [TableKey]: record });
    if (written !== 'written') {
      h.check(false, `a stored record of ${what} is put into the browser's storage (${written})`);
      continue;
    }
    const { report: said } = await h.playToTable(page);
    const reported = said.includes('Beim Lesen von dhigh.duv');
    const saved = await h.names(page, 'Quirin', 'Rosa');
    const records = await storedRecords(page);
    const kept = records[TableKey + keptAs];
    const earlierKept = !bak || JSON.stringify(records[TableKey + '.bak']) === JSON.stringify({ length: 3, bytes: [1, 2, 3] });
    const keptBytes = kept !== undefined && kept.length !== undefined;
    const keptWhole = keptLength ? keptBytes && kept.length === keptLength : !keptBytes;
    h.check(reported === report && saved && kept !== undefined && keptWhole && earlierKept,
            `a stored record of ${what}: ${report ? 'the report of an unreadable table, ' : ''}` +
            `then a save that keeps it as dhigh.duv${keptAs}${bak ? ', the earlier .bak untouched' : ''}` +
            ` (reported ${reported}, saved ${saved}, kept ${kept === undefined ? 'nothing' : keptBytes ? `${kept.length} bytes` : 'as it was'})`);
  }
}

// A table as an earlier version of the page stored it (its bytes signed, as the program's memory
// had them) is the table: read without a report, and its places kept by the next save.
async function earlierTable(h) {
  const session = await h.newSession();
  const page = await h.openTab(session, 12);
  const fields = [];
  for (let place = 1; place <= 100; ++place)
    fields.push('     00000', '000', place === 1 ? 'Uwe' : '    Murvek Bitfabrik', '01', '01', '1990');
  const bytes = [];
  for (const field of fields) {
    for (const c of field) bytes.push(c.charCodeAt(0) + Scramble);
    bytes.push(Terminator);
  }
  const written = await putRecords(page, { [TableKey]: { timestamp: 'now', mode: 33206,
                                                          contents: { bytes, signed: true } } });
  if (written !== 'written') {
    h.check(false, `an earlier version's table is put into the browser's storage (${written})`);
    return;
  }
  const { report } = await h.playToTable(page);
  const saved = await h.names(page, 'Vera', 'Willi');
  const records = await storedRecords(page);
  h.check(!report && saved && namesOf(records[TableKey]).includes('Uwe') && Object.keys(records).length === 1,
          'a table stored by an earlier version of the page is read as it is and keeps its places');
}

const Checks = { twoTabs, staleTab, lockHeld, failingStorage, noStorage, craftedRecords, earlierTable };
// These play in two tabs at once: both must run while the other one is open.
const WithTabs = ['twoTabs', 'staleTab', 'lockHeld'];

// All of them, or those named in DUVO_STORAGE_CHECKS (a comma-separated list).
export async function storageChecks(engine, url, t) {
  const h = tabs(engine, url, t);
  const only = process.env.DUVO_STORAGE_CHECKS;
  try {
    for (const [name, run] of Object.entries(Checks)) {
      if (only && !only.split(',').includes(name)) continue;
      if (WithTabs.includes(name) && !engine.can.tabs) {
        console.log(`skip [${engine.name}] storage ${name}: this engine's tabs do not run side by side`);
        continue;
      }
      await run(h);
    }
    const errors = await h.errors();
    h.check(errors.length === 0,
            `no errors in the pages of the storage checks${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await h.closeAll();
  }
}
