// Text that comes with no key press of its own (a dead key's character, an input method's, an
// on-screen keyboard's, what automation types) reaches the name entry of the high-score table
// once, through the page's hidden text field; a name typed key by key is not doubled by it; the
// field keeps the focus without taking it from the start cover's own fields, and the page does
// not scroll for it. Written against the engines' API, run in every engine.

// The focus, the field's text and where the page stands.
const focusState = () => {
  const a = document.activeElement;
  const field = document.getElementById('duvo-text');
  const r = field ? field.getBoundingClientRect() : null;
  return {
    active: a ? a.id || a.tagName : '',
    fieldValue: field ? field.value : null,
    offScreen: r ? r.right <= 0 || r.left >= innerWidth || r.bottom <= 0 : false,
    shown: field ? getComputedStyle(field).display !== 'none' : false,
    scrolled: scrollX !== 0 || scrollY !== 0,
  };
};

// Installs window.duvoTextStored(names): whether the browser's stored high-score file holds each
// name (byte arrays); the probe answers from its latest look and looks again meanwhile.
const storedProbe = () => {
  let bytes = null;
  const look = () => {
    const open = indexedDB.open('/duvo');
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/duvo/dhigh.duv');
      get.onsuccess = () => {
        bytes = get.result ? Array.from(get.result.contents) : null;
        open.result.close();
      };
    };
  };
  const holds = (name) => bytes && bytes.some((_, i) => name.every((b, j) => bytes[i + j] === b));
  window.duvoTextStored = (names) => {
    look();
    return names.every(holds);
  };
};

// The screen's line that holds text, or ''.
async function lineWith(h, page, text) {
  return (await h.screenText(page)).split('\n').find((line) => line.includes(text)) ?? '';
}

// A game in which each player drops a piece, ended with F10: the table for the first player's
// place. A report on the file (none yet) is answered with a key.
async function playToTable(h, page) {
  await h.startGame(page);
  await h.pause(300);
  await page.press('Space');
  await page.press('Enter');
  await h.pause(300);
  await page.press('F10');
  const end = Date.now() + 5000;
  while (Date.now() < end) {
    const text = await h.screenText(page).catch(() => '');
    if (text.includes('DIE 100 BESTEN')) break;
    if (text.includes('Taste, um fortzufahren')) {
      await page.press('Tab');
      break;
    }
    await h.pause(100);
  }
  return h.waitForText(page, 'DIE 100 BESTEN');
}

// The start cover's own field keeps the focus that a click gave it, and what is typed there is
// its own; the button then starts the game and the hidden field has the focus.
async function coverAndFocus(h, page) {
  await page.click('#room');
  await page.type('AB12');
  const room = await page.evaluate(() => document.getElementById('room').value);
  const cover = await page.evaluate(focusState);
  h.check(cover.active === 'room' && room === 'AB12',
          `the start cover's room field keeps the focus and its typing (${cover.active}, '${room}')`);
  await page.evaluate(() => { document.getElementById('room').value = ''; });
  await page.click('#go');
  const ready = await page.waitFor(() => document.activeElement && document.activeElement.id === 'duvo-text',
                                   null, 3000);
  const state = await page.evaluate(focusState);
  h.check(ready && state.shown && state.offScreen && !state.scrolled,
          `after the start the game's text field has the focus, off the screen, the page unscrolled (${JSON.stringify(state)})`);
  // A click on the picture leaves it there.
  await page.click('#screen');
  const back = await page.evaluate(focusState);
  h.check(back.active === 'duvo-text', `a click on the picture keeps the focus in the text field (${back.active})`);
}

// In Chromium an input method's composition: the dead key's accent shown first, then the
// committed é; only that reaches the game, once.
async function composition(h, page, name) {
  await page.raw.bringToFront?.();
  await page.cdp.send('Input.imeSetComposition', { text: '\u00b4', selectionStart: 1, selectionEnd: 1 });
  await h.pause(200);
  await page.cdp.send('Input.insertText', { text: '\u00e9' });
  const shown = await h.waitForText(page, name + '\u00e9');
  await h.pause(500);
  const line = await lineWith(h, page, name);
  h.check(shown && !line.includes('\u00e9\u00e9') && !line.includes(name + '\u00b4'),
          `a dead key's composition gives one é (${line.trim()})`);
}

export async function textChecks(engine, url, h) {
  const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await session.newPage();
    await page.goto(url + '?seed=3');
    await h.waitForGraphics(page);
    await coverAndFocus(h, page);

    h.check(await playToTable(h, page), 'F10 ends the game and the high-score table appears');
    await h.pause(1000);  // keys typed before the table is read are dropped
    await page.insertText('J\u00f6rg');
    const inserted = await h.waitForText(page, 'J\u00f6rg');
    const afterInsert = await page.evaluate(focusState);
    h.check(inserted, `a name inserted as text, with an umlaut, reaches the table (${(await lineWith(h, page, 'J')).trim()})`);
    h.check(afterInsert.fieldValue === '' && afterInsert.active === 'duvo-text',
            `the text field is empty again after the text and keeps the focus (${JSON.stringify(afterInsert)})`);
    if (engine.can.cdp) await composition(h, page, 'J\u00f6rg');
    else console.log(`     [${engine.name}] no DevTools protocol: no composition check`);
    await page.press('Enter');
    await h.pause(500);
    await page.press('Enter');
    await h.pause(1000);

    await page.type('Kai');
    const typed = await h.waitForText(page, 'Kai');
    await h.pause(500);
    const line = await lineWith(h, page, 'Kai');
    h.check(typed && !/KK|aa|ii/.test(line), `a name typed key by key comes once (${line.trim()})`);
    // Its Enter saves the table: the file holds both names in the PC's characters (ö 0x94,
    // é 0x82), each stored plus 7 as the game's file has them.
    await page.evaluate(storedProbe);
    await page.press('Enter');
    const names = [[0x4a, 0x94, 0x72, 0x67], [0x4b, 0x61, 0x69]];
    if (engine.can.cdp) names[0].push(0x82);
    const wanted = names.map((name) => name.map((b) => (b + 7) & 255));
    const saved = await page.waitFor((wanted) => window.duvoTextStored(wanted), wanted, 5000)
      .catch(() => false);
    h.check(saved, 'the saved table holds both names as the PC writes them (J\u00f6rg with 0x94)');
    const errors = await page.errors();
    h.check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await session.close();
  }
}
