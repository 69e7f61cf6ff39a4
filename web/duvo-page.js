// The page around the program: starts it (again), unlocks the sound with the first click, offers
// the way back into the game when the program has ended (and says that it crashed, or the bad
// setting it refused), the status line below the screen, the full screen, the choice of a computer
// opponent and a network match (opened, joined or watched), the line for a device without a
// keyboard, and the service worker that keeps the page for visits without a network. "?h" in the
// address is the page's "/h": the help pages before the first title screen.
(function() {
  'use strict';
  var canvas = document.getElementById('screen');
  var startCover = document.getElementById('start');
  var endBar = document.getElementById('end');
  var farewell = document.getElementById('farewell');
  var statusLine = document.getElementById('status');
  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  var audioContext = null;
  var running = null;  // the settings object of the program that runs now (emscripten's Module)
  // The high-score table's files when the browser gives no storage: they last while the page is
  // open, also when the game is started again.
  var memoryFiles = {};
  var lastingStatus = '';
  var statusTimer = 0;
  var NoticeMs = 8000;
  // While the keyboard holds the game: the status line between notices, and the page's title.
  var paused = false;
  var PauseText = 'Pause (eine Taste: weiter)';
  var PauseTitle = 'Pause - ';

  // What a test or a curious player can read from the console: when the first frame came, how
  // the last run ended, what the status line said, the table's files kept in memory.
  var page = window.duvoPage = {firstFrameMs: null, frames: 0, running: false, exitCode: null,
                                crashed: null, echoes: [], statuses: [], memoryFiles: memoryFiles,
                                paused: false};

  // A line in the bar below the screen: one that stays (the browser's storage), or a notice that
  // is shown for a moment and then gives way to it again.
  function showStatus(text, lasting) {
    page.statuses.push(text);
    if (lasting) lastingStatus = text;
    clearTimeout(statusTimer);
    statusTimer = 0;
    statusLine.textContent = statusLine.title = text;
    statusLine.hidden = false;
    if (lasting) return;
    statusTimer = setTimeout(function() {
      statusTimer = 0;
      showRestingStatus();
    }, NoticeMs);
  }

  // What the status line says when no notice is shown.
  function showRestingStatus() {
    var text = paused ? PauseText : lastingStatus;
    statusLine.textContent = statusLine.title = text;
    statusLine.hidden = !text;
  }

  function showPaused(on) {
    paused = page.paused = on;
    var title = document.title;
    if (title.indexOf(PauseTitle) === 0) title = title.slice(PauseTitle.length);
    if (gameTitle === null) document.title = on ? PauseTitle + title : title;
    if (!statusTimer) showRestingStatus();
  }

  // While the boss screen is shown the tab names the editor's file, as a desktop editor's would,
  // and the status line is blank and keeps what comes meanwhile until the game is back: nothing on
  // the page names the game or its table.
  var BossTitle = 'A:NONAME.PAS - Edit';
  var gameTitle = null;  // the page's title while the boss screen stands in for it
  var heldStatuses = [];
  function showBossScreen(on) {
    page.bossScreen = on;
    if (on === (gameTitle !== null)) return;
    statusLine.style.visibility = on ? 'hidden' : '';
    if (on) {
      gameTitle = document.title;
      document.title = BossTitle;
      return;
    }
    document.title = gameTitle;
    gameTitle = null;
    heldStatuses.splice(0).forEach(function(held) { showStatus(held.text, held.lasting); });
  }

  function statusOrHeld(text, lasting) {
    if (gameTitle !== null) heldStatuses.push({text: text, lasting: lasting});
    else showStatus(text, lasting);
  }

  function argumentsFromAddress() {
    var query = new URLSearchParams(location.search);
    return query.has('h') || query.has('H') ? ['/h'] : [];
  }

  // The browser lets a page sound only after the player did something on it: the context is
  // made (or resumed) at the first click or key, and the program plays silently until then.
  function unlockAudio() {
    if (!audioContext && AudioContextClass) {
      try {
        audioContext = new AudioContextClass();
      } catch (e) {
        return;  // no sound device: the game plays silently
      }
    }
    if (audioContext && audioContext.state !== 'running') audioContext.resume();
    if (running) running.audioContext = audioContext;
  }

  // The settings of the desktop's environment variables, from the address:
  // ?seed=7&clock=fine&vga=0&focus_pause=0&computer=2&strength=3. The program checks them as it
  // checks the desktop's and refuses a bad one with the same words.
  // A match's: ?net=ws://HOST:4223&host=1 (room=CODE for a chosen one), join=CODE, watch=CODE,
  // fair=0. The password is never in the address: it comes from the cover's field.
  var AddressSettings = {seed: 'SEED', clock: 'CLOCK', vga: 'VGA', focus_pause: 'FOCUS_PAUSE',
                         computer: 'COMPUTER', strength: 'STRENGTH', net: 'NET',
                         host: 'HOST_MATCH', room: 'ROOM', join: 'JOIN', watch: 'WATCH',
                         fair: 'NET_FAIR'};
  var DefaultServer = 'ws://127.0.0.1:4223';
  function settingsFromAddress() {
    var settings = {DUVO_NET: DefaultServer};
    new URLSearchParams(location.search).forEach(function(value, name) {
      if (AddressSettings.hasOwnProperty(name)) settings['DUVO_' + AddressSettings[name]] = value;
    });
    return settings;
  }

  // The computer opponent on the start cover: the choice is the address's, and a new one goes into
  // the address and starts the page again with it, so that a reload keeps it.
  var computerChoice = document.getElementById('computer');
  var strengthChoice = document.getElementById('strength');
  var DefaultStrength = '3';
  var ComputerPlays = {'1': '1', '2': '2', 'both': '1 und 2'};

  function showComputerChoice() {
    var query = new URLSearchParams(location.search);
    var computer = query.get('computer');
    var strength = query.get('strength');
    computerChoice.value = ComputerPlays.hasOwnProperty(computer) ? computer : '';
    strengthChoice.value = /^[1-5]$/.test(strength) ? strength : DefaultStrength;
    strengthChoice.disabled = !computerChoice.value;
  }

  function chooseComputer() {
    var query = new URLSearchParams(location.search);
    query.delete('computer');
    query.delete('strength');
    if (computerChoice.value) {
      query.set('computer', computerChoice.value);
      query.set('strength', strengthChoice.value);
    }
    location.replace('?' + query.toString());
  }

  // A network match on the start cover: opening, joining and watching go into the address as the
  // computer's choice does; the password (for the owner and the guest) stays in the tab's
  // sessionStorage, never in the address.
  var passwordField = document.getElementById('password');
  var roomField = document.getElementById('room');
  var PasswordKey = 'duvo match password';
  var MatchWords = ['host', 'room', 'join', 'watch'];

  function showMatchChoice() {
    var query = new URLSearchParams(location.search);
    roomField.value = query.get('join') || query.get('watch') || '';
    try {
      passwordField.value = sessionStorage.getItem(PasswordKey) || '';
    } catch (e) {
      // no storage for this tab: the field starts empty
    }
  }

  function keepPassword() {
    try {
      sessionStorage.setItem(PasswordKey, passwordField.value);
    } catch (e) {
      // kept in the field alone
    }
  }

  function chooseMatch(word) {
    keepPassword();
    var query = new URLSearchParams(location.search);
    MatchWords.forEach(function(name) { query.delete(name); });
    if (word === 'host') query.set('host', '1');
    else query.set(word, roomField.value.trim());
    location.replace('?' + query.toString());
  }

  // The program's link reaches the server through the page's client, loaded only for a match, and
  // then at once with the page, so that it is of the same build as the page.
  var netClient = null;
  function loadNetClient() {
    if (!netClient) netClient = import('./duvo-net.js');
    return netClient;
  }
  var matchAddress = new URLSearchParams(location.search);
  if (matchAddress.has('host') || matchAddress.has('join') || matchAddress.has('watch')) {
    loadNetClient().catch(function() {});
  }

  function openMatchLink(address, role, room, events) {
    return loadNetClient().then(function(net) {
      return net.openMatchLink(address, role, room, passwordField.value, events);
    });
  }

  // The match's state ("Raum 7K2QX-M9P3T · Gast 23 ms") stays in the status line and the title.
  var matchStatus = '';
  function showMatchStatus(text) {
    matchStatus = page.matchStatus = text;
    statusOrHeld(text, true);
    showWhoPlays();
  }

  // Who plays, as the window's title says it: "DUVO - Spieler 2: Computer, Stärke 3"; the name
  // alone for two people; a match's state in a match. Only the settings the program took: its
  // first frame comes after them.
  function whoPlaysTitle() {
    if (matchStatus) return 'DUVO - ' + matchStatus;
    var query = new URLSearchParams(location.search);
    var computer = query.get('computer');
    if (!ComputerPlays.hasOwnProperty(computer)) return 'DUVO';
    var players = ComputerPlays[computer];
    var strength = query.has('strength') ? parseInt(query.get('strength'), 10) : DefaultStrength;
    return 'DUVO - Spieler ' + players + ': Computer, St\u00e4rke ' + strength;
  }

  function showWhoPlays() {
    var title = whoPlaysTitle();
    page.whoPlays = title;
    if (gameTitle !== null) gameTitle = title;
    else document.title = paused ? PauseTitle + title : title;
  }

  // The page's copy of the last words: for screen readers only when the program's own screen shows
  // them, over the picture when it could not.
  function sayFarewell(text, shown) {
    farewell.textContent = text;
    farewell.classList.toggle('shown', shown);
  }

  function showEnd() {
    startCover.hidden = true;
    endBar.hidden = false;
  }

  function start() {
    endBar.hidden = true;
    sayFarewell('', false);
    page.echoes = [];
    page.errors = [];
    var framed = false;
    page.running = true;
    page.exitCode = null;
    page.crashed = null;
    running = {
      canvas: canvas,
      preRun: [function(module) { Object.assign(module.ENV, settingsFromAddress()); }],
      arguments: argumentsFromAddress(),
      audioContext: audioContext,
      memoryFiles: memoryFiles,
      onStatus: statusOrHeld,
      onPause: showPaused,
      onBossScreen: showBossScreen,
      onMatchStatus: showMatchStatus,
      openMatchLink: openMatchLink,
      onFrame: function() {
        if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
        page.frames++;
        if (!framed) showWhoPlays();
        framed = true;
      },
      onEcho: function(text) {
        page.echoes.push(text);
      },
      print: function(text) { console.log(text); },
      printErr: function(text) {
        page.errors.push(text);
        console.warn(text);
      },
      onExit: ended,
      onAbort: crashed,
    };
    // The screen's text cells as Unicode lines, for tests and for the curious.
    page.screenText = function() {
      return running.UTF8ToString(running._duvo_web_screen_text());
    };
    createDuvo(running).catch(function(error) {
      console.error(error);
    });
  }

  // The program has ended: its last console text (the farewell, which its screen shows) and a way
  // back into the game; or, when it refused to start, what it said (a bad setting in the address).
  function ended(code) {
    page.running = false;
    showPaused(false);
    page.exitCode = code;
    if (code !== 0 && !page.echoes.length) sayFarewell(page.errors.join('\n'), true);
    else sayFarewell(page.echoes.length ? page.echoes[page.echoes.length - 1] : '', false);
    showEnd();
    document.getElementById('again').focus();
  }

  // The program broke off: never taken for an end of its own. Its locks go with it, and the page
  // says what happened and offers the way back into the game.
  function crashed(what) {
    if (!page.running) return;
    if (running && running.unlockAll) running.unlockAll();
    showBossScreen(false);
    page.running = false;
    page.crashed = String(what);
    sayFarewell('Das Spiel ist abgest\u00fcrzt (' + page.crashed + ').', true);
    showEnd();
  }

  document.getElementById('go').addEventListener('click', function() {
    unlockAudio();
    startCover.hidden = true;
  });
  window.addEventListener('keydown', function(e) {
    if (!page.running || (e.target && e.target.tagName === 'INPUT')) return;
    startCover.hidden = true;
    if (!audioContext || audioContext.state !== 'running') unlockAudio();
  }, true);

  showComputerChoice();
  showMatchChoice();
  document.getElementById('own').addEventListener('click', function() { chooseMatch('host'); });
  document.getElementById('join').addEventListener('click', function() { chooseMatch('join'); });
  document.getElementById('watch').addEventListener('click', function() { chooseMatch('watch'); });
  passwordField.addEventListener('change', keepPassword);
  computerChoice.addEventListener('change', chooseComputer);
  strengthChoice.addEventListener('change', chooseComputer);

  document.getElementById('again').addEventListener('click', function() {
    if (takeNewBuild('again')) return;
    unlockAudio();
    start();
  });

  // The whole page, so that the way back into the game below the picture stays in view.
  document.getElementById('fullscreen').addEventListener('click', function() {
    var whole = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (whole.requestFullscreen) {
      whole.requestFullscreen();
    }
  });

  // A phone or tablet with neither keyboard nor game pad: the start cover says what DUVO needs.
  var noKeyboardLine = document.getElementById('no-keyboard');
  var touchScreen = window.matchMedia('(hover: none) and (pointer: coarse)');
  var finePointer = window.matchMedia('(any-pointer: fine)');
  function padConnected() {
    try {
      var pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
      return pads.some(function(pad) { return pad && pad.connected; });
    } catch (e) {
      return false;  // pads not allowed here
    }
  }
  function showKeyboardLine() {
    var noKeyboard = touchScreen.matches || (navigator.maxTouchPoints > 0 && !finePointer.matches);
    noKeyboardLine.hidden = !noKeyboard || padConnected();
    page.needsKeyboard = !noKeyboardLine.hidden;
  }
  [touchScreen, finePointer].forEach(function(query) {
    query.addEventListener('change', showKeyboardLine);
  });
  window.addEventListener('gamepadconnected', showKeyboardLine);
  window.addEventListener('gamepaddisconnected', showKeyboardLine);
  showKeyboardLine();

  // The service worker keeps this build's files for visits without a network. A new build's
  // worker takes over only where no game is disturbed: at once while the player has not begun (the
  // page then loads again, now all of the new build), else when the game is started again.
  var newWorker = null;
  var stale = false;     // the page's files are no longer those the worker serves
  var askedWhen = null;  // 'idle' or 'again': when this page let the new worker take over
  function untouched() {
    return page.running && !startCover.hidden;
  }
  function takeNewBuild(when) {
    if (stale) {
      location.reload();
      return true;
    }
    if (!newWorker) return false;
    if (!askedWhen) newWorker.postMessage('take over');
    if (askedWhen !== 'again') askedWhen = when;
    return true;
  }
  function newBuildReady(worker) {
    newWorker = worker;
    page.newBuild = true;
    if (untouched()) takeNewBuild('idle');
  }
  function keepForOffline() {
    var workers = navigator.serviceWorker;
    if (!workers || !/^https?:$/.test(location.protocol)) return;
    var controlled = !!workers.controller;
    workers.addEventListener('controllerchange', function() {
      if (!controlled) {
        controlled = true;  // the first visit's worker, of this very build
        return;
      }
      stale = true;
      if (untouched() || askedWhen === 'again') location.reload();
    });
    workers.register('duvo-worker.js').then(function(registration) {
      var watch = function(worker) {
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed' && workers.controller) newBuildReady(worker);
        });
      };
      if (registration.waiting && workers.controller) newBuildReady(registration.waiting);
      if (registration.installing) watch(registration.installing);
      registration.addEventListener('updatefound', function() { watch(registration.installing); });
    }).catch(function(error) {
      console.warn('no service worker: ' + error);
    });
  }
  keepForOffline();

  start();
})();
