// The computer opponent on the page: the start cover's choice goes into the address and lasts
// through a reload, the page's title says who plays, the computer places player 2's pieces all
// over its field and clears rows while player 1 presses nothing, and a bad choice in the address
// is refused with the program's own words. Each in a session of its own, written against the
// engines' API.

// The game's screen (640 x 350): the inside of each field between its frame lines, the rows of
// the fields, and the row of each player's box that counts its lines.
const Fields = [[64, 223], [416, 575]];
const FieldRows = [45, 298];
const CellWidth = 16;
const LinesRow = [324, 334];
const LinesBoxes = [[88, 200], [440, 552]];

// What the canvas shows of both players: whether the field's frame is there (the game is on),
// whether anything is lit in the leftmost and the
// rightmost cell column of the field, and the white pixels of the digits of its count of lines
// (on the box's grey).
function lookAtPlayers(page) {
  return page.evaluate(({ Fields, FieldRows, CellWidth, LinesRow, LinesBoxes }) => {
    const c = document.getElementById('screen');
    const img = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    const lit = (x, y) => {
      const i = (y * img.width + x) * 4;
      return img.data[i] + img.data[i + 1] + img.data[i + 2] > 0;
    };
    const cyan = (x, y) => {
      const i = (y * img.width + x) * 4;
      return img.data[i] < 128 && img.data[i + 1] > 200 && img.data[i + 2] > 200;
    };
    const litIn = (x0, x1, y0, y1) => {
      for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) if (lit(x, y)) return true;
      return false;
    };
    return Fields.map(([left, right], player) => {
      const [bx0, bx1] = LinesBoxes[player];
      let lines = '';
      for (let y = LinesRow[0]; y <= LinesRow[1]; ++y)
        for (let x = bx0; x <= bx1; ++x) lines += img.data[(y * img.width + x) * 4] > 200 ? '1' : '0';
      return {
        framed: cyan(left - 1, 150) && cyan(right + 1, 150),
        leftEdge: litIn(left + 1, left + CellWidth - 2, FieldRows[0], FieldRows[1]),
        rightEdge: litIn(right - CellWidth + 2, right - 1, FieldRows[0], FieldRows[1]),
        lines,
      };
    });
  }, { Fields, FieldRows, CellWidth, LinesRow, LinesBoxes });
}

const choice = (page) => page.evaluate(() => ({
  computer: document.getElementById('computer').value,
  strength: document.getElementById('strength').value,
  strengthOff: document.getElementById('strength').disabled,
  search: location.search,
}));

// The page's title once the program has drawn its first frame (it has taken the settings).
async function titleOnceRunning(page) {
  await page.waitFor(() => window.duvoPage && window.duvoPage.frames > 0, null, 5000);
  return page.title();
}

// A choice on the start cover, made as the list makes it (its value, then a change): the page
// starts again with it in its address, a document of its own.
async function choose(page, id, value, search) {
  await page.evaluate((id, value) => {
    const list = document.querySelector(id);
    list.value = value;
    list.dispatchEvent(new Event('input', { bubbles: true }));
    list.dispatchEvent(new Event('change', { bubbles: true }));
  }, id, value);
  await page.waitFor((search) => location.search === search, search, 5000);
  return titleOnceRunning(page);
}

async function choiceOnTheCover(h, url) {
  const session = await h.newSession();
  const page = await session.newPage();
  await page.goto(url + '?seed=5&computer=1&strength=2');
  let title = await titleOnceRunning(page);
  let seen = await choice(page);
  h.check(seen.computer === '1' && seen.strength === '2' && !seen.strengthOff &&
          title === 'DUVO - Spieler 1: Computer, Stärke 2',
          `the start cover shows the address's choice and the title who plays (${title})`);
  title = await choose(page, '#computer', '', '?seed=5');
  seen = await choice(page);
  h.check(title === 'DUVO' && seen.strengthOff,
          `"aus" takes the computer out of the address: two people play (${seen.search}, ${title})`);
  title = await choose(page, '#computer', '2', '?seed=5&computer=2&strength=3');
  h.check(title === 'DUVO - Spieler 2: Computer, Stärke 3',
          `the computer for player 2 goes into the address, at the strength shown (${title})`);
  title = await choose(page, '#strength', '5', '?seed=5&computer=2&strength=5');
  h.check(title === 'DUVO - Spieler 2: Computer, Stärke 5', `a strength goes into the address (${title})`);
  await page.reload();
  title = await titleOnceRunning(page);
  seen = await choice(page);
  h.check(seen.computer === '2' && seen.strength === '5' && title === 'DUVO - Spieler 2: Computer, Stärke 5',
          `a reload keeps the choice (${seen.search}, ${title})`);
  await session.close();
}

// Strength 5 at player 2's keys: within twenty seconds its pieces reach both edges of its field
// and its count of lines changes, while player 1's pieces, which nobody moves, fall where they
// come in and clear nothing.
async function computerPlaysPlayer2(h, url) {
  const session = await h.newSession();
  const page = await session.newPage();
  await page.goto(url + '?seed=5&computer=2&strength=5');
  await h.waitForGraphics(page);
  await page.click('#go');
  await h.startGame(page);
  await h.pause(300);
  const first = await lookAtPlayers(page);
  let now = first;
  for (let waited = 0; waited < 20000; waited += 250) {
    const p2 = now[1];
    if (p2.leftEdge && p2.rightEdge && p2.lines !== first[1].lines) break;
    await h.pause(250);
    now = await lookAtPlayers(page);
  }
  h.check(first.every((p) => p.framed) && now[1].leftEdge && now[1].rightEdge,
          'the computer puts player 2\'s pieces at both edges of its field');
  h.check(now[1].lines !== first[1].lines, 'the computer clears rows: player 2\'s count of lines changes');
  h.check(!now[0].leftEdge && !now[0].rightEdge && now[0].lines === first[0].lines,
          'player 1, who presses nothing, has pieces only where they come in and no lines');
  await session.close();
}

// A bad choice in the address: the program refuses it as it refuses a bad setting on the desktop,
// and the page shows its words instead of a game.
const BadAddresses = [
  ['?computer=3', 'bad setting DUVO_COMPUTER="3": accepted 1 (player 1), 2 (player 2) or both'],
  ['?computer=2&strength=0', 'bad setting DUVO_STRENGTH="0": accepted a whole number from 1 to 5'],
  ['?computer=beide', 'bad setting DUVO_COMPUTER="beide"'],
  ['?strength=drei', 'bad setting DUVO_STRENGTH="drei"'],
];

async function badChoices(h, url) {
  const session = await h.newSession();
  const page = await session.newPage();
  for (const [address, words] of BadAddresses) {
    await page.goto(url + address);
    await page.waitFor(() => !document.getElementById('end').hidden, null, 5000);
    const shown = await page.evaluate(() => ({
      farewell: document.getElementById('farewell').textContent,
      exitCode: window.duvoPage.exitCode,
      frames: window.duvoPage.frames,
    }));
    h.check(shown.farewell.includes(words) && shown.exitCode === 2 && shown.frames === 0,
            `${address} is refused with the setting's message (${shown.farewell.split('\n')[0]})`);
  }
  await session.close();
}

export async function computerChecks(engine, url, h) {
  const helpers = { ...h, newSession: () => engine.newSession({ viewport: { width: 1024, height: 800 } }) };
  await choiceOnTheCover(helpers, url);
  await computerPlaysPlayer2(helpers, url);
  await badChoices(helpers, url);
}
