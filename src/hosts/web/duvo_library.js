// The page's side of the web host: keys, canvas, speaker, the page's status line and the waits
// that give the browser its turn; the lasting files through duvo_storage.js, text typed with no
// key press through duvo_text.js. The host calls these from C++ (web_browser.h); the page (web/duvo-page.js)
// hands in the canvas, the audio context and where the console text goes through Module.

mergeInto(LibraryManager.library, {
  $Duvo__deps: ['$callUserCallback'],
  $Duvo: {
    events: [],    // key events the game has not taken yet
    arrived: false,  // a match's message came while the program was not waiting
    wake: null,    // ends the current wait at once
    frame: null,   // the latest frame: {pixels, width, height}
    drawPending: false,
    context: null,
    audio: null,   // {context, gate, oscillator, sounding, base, last}
    shiftsHeld: {},

    // Draws the latest frame; the canvas takes the frame's own size, the page's CSS scales it.
    draw: function() {
      Duvo.drawPending = false;
      var f = Duvo.frame;
      var canvas = Module['canvas'];
      if (!f || !canvas) return;
      if (canvas.width !== f.width || canvas.height !== f.height) {
        canvas.width = f.width;
        canvas.height = f.height;
        Duvo.context = null;
      }
      if (!Duvo.context) Duvo.context = canvas.getContext('2d', {alpha: false});
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, f.pixels, f.width * f.height * 4);
      Duvo.context.putImageData(new ImageData(bytes, f.width, f.height), 0, 0);
      if (Module['onFrame']) Module['onFrame'](f.width, f.height);
    },

    // Lets the browser answer while the program waits, and gives the program what done is
    // given. Only the first answer counts: done tells whether it was that one. An answer at once
    // (a refusal that throws) goes straight back: the program is still running then, and a
    // callback of the browser's would take it for a program that has ended.
    sleep: function(start) {
      return Asyncify.handleSleep(function(wakeUp) {
        var answered = false;
        var waiting = false;
        start(function(value) {
          if (answered) return false;
          answered = true;
          if (waiting) callUserCallback(function() { wakeUp(value); }); else wakeUp(value);
          return true;
        });
        waiting = true;
      });
    },

    // A line in the page's own status area: a notice for a moment, or one that stays.
    status: function(text, lasting) {
      if (Module['onStatus']) Module['onStatus'](text, lasting);
    },

    // arrived: a match's message came; when the program is not waiting now, its next wait
    // ends at once, so that a message that came meanwhile is taken without delay.
    wakeUp: function(arrived) {
      var wake = Duvo.wake;
      Duvo.wake = null;
      if (wake) wake();
      else if (arrived) Duvo.arrived = true;
    },

    // Whether the browser keeps the key press for itself: reload, full screen, its developer
    // tools and its shortcuts with Ctrl, Alt or the system key. The game still sees the key;
    // every other key is the game's alone, so that it never scrolls, searches or leaves the page.
    leftToBrowser: function(e) {
      if (e.code === 'F5' || e.code === 'F11' || e.code === 'F12') return true;
      if (e.getModifierState && e.getModifierState('AltGraph')) return false;
      return e.ctrlKey || e.altKey || e.metaKey;
    },

    push: function(type, e) {
      var flags = 0;
      if (e) {
        if (e.shiftKey) flags |= 1;
        if (e.ctrlKey) flags |= 2;
        if (e.altKey) flags |= 4;
        if (e.getModifierState && e.getModifierState('AltGraph')) flags |= 8;
        if (e.metaKey) flags |= 16;
        if (e.repeat) flags |= 32;
      }
      Duvo.events.push({type: type, code: e ? e.code || '' : '', key: e ? e.key || '' : '',
                        flags: flags});
      Duvo.wakeUp();
    },

    // Each change of the speaker comes on the page's audio clock at the time the game asked for
    // it: the page's clock and the audio clock keep one offset, set a little ahead so that each
    // request can still be scheduled, and set again when the audio clock has run past it.
    audioTime: function(a, atMs) {
      var ctx = a.context;
      var t = atMs / 1000 + a.base;
      if (a.base === null || t < ctx.currentTime) {
        a.base = ctx.currentTime + 0.02 - atMs / 1000;
        t = atMs / 1000 + a.base;
      }
      t = Math.max(t, a.last);
      a.last = t;
      return t;
    },

    // The speaker is one square wave, started with the first tone and kept running, behind a
    // gate (a gain of 0 or 1) that opens and closes at the times the game asked for. A sound of
    // its own for each tone would be simpler, but a key click lasts half a wave, less than one
    // block of the browser's audio, and WebKit stops playing such short sounds after a few
    // seconds; an open gate plays the click for exactly its length in every browser.
    speaker: function() {
      var ctx = Module['audioContext'];
      if (!ctx) return null;
      if (!Duvo.audio || Duvo.audio.context !== ctx) {
        Duvo.quiet();
        var volume = ctx.createGain();
        volume.gain.value = Module['volume'] !== undefined ? Module['volume'] : 0.15;
        volume.connect(ctx.destination);
        var gate = ctx.createGain();
        gate.gain.value = 0;
        gate.connect(volume);
        Duvo.audio = {context: ctx, volume: volume, gate: gate, oscillator: null, sounding: false,
                      base: null, last: 0};
      }
      return Duvo.audio;
    },

    // The wave of a program that has ended (or of a context given up) stops with it: a program
    // started again on the page has a wave of its own.
    quiet: function() {
      var a = Duvo.audio;
      if (!a) return;
      Duvo.audio = null;
      if (a.oscillator) a.oscillator.stop();
      a.volume.disconnect();
    },
  },

  duvo_web_start__deps: ['$Duvo', '$DuvoText'],
  duvo_web_start: function() {
    var target = Module['keyTarget'] || window;
    // After the program has ended its keys are the page's again (the button to start anew).
    // What is typed into the page's own fields (the start cover's room and password) is theirs.
    var typedInField = function(e) { return e.target && e.target.tagName === 'INPUT'; };
    // A key whose character the browser composes (a dead key, an input method's) is left to the
    // browser: its text comes through the page's text field. Every other key is the game's, and
    // its default is prevented, so that the browser inserts no text for it as well.
    target.addEventListener('keydown', function(e) {
      if (ABORT || typedInField(e)) return;
      DuvoText.keyGave = false;
      if (DuvoText.composes(e)) return;
      if (!Duvo.leftToBrowser(e)) e.preventDefault();
      DuvoText.keyGave = true;
      Duvo.push(1, e);
    });
    // Every release goes to the game, a composing one too: a key held before a composition
    // began must still stop repeating.
    target.addEventListener('keyup', function(e) {
      if (ABORT || typedInField(e)) return;
      DuvoText.keyGave = false;
      if (!Duvo.leftToBrowser(e) && !DuvoText.composes(e)) e.preventDefault();
      Duvo.push(2, e);
    });
    DuvoText.start(function(text) {
      Duvo.events.push({type: 5, code: '', key: text, flags: 0});
      Duvo.wakeUp();
    });
    window.addEventListener('blur', function() { Duvo.push(3, null); });
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) Duvo.push(4, null);
      if (!document.hidden && Duvo.frame && !Duvo.drawPending) {
        Duvo.drawPending = true;
        requestAnimationFrame(Duvo.draw);
      }
      Duvo.wakeUp();
    });
  },

  duvo_web_wait__deps: ['$Duvo', '$callUserCallback'],
  duvo_web_wait: function(ms) {
    // A hidden page has nobody playing at it: it looks at the keys and the clock less often.
    if (document.hidden) ms = Math.max(ms, 100);
    Asyncify.handleSleep(function(wakeUp) {
      // A key or a match's message that came meanwhile is taken at once, without a turn of the
      // browser.
      var arrived = Duvo.arrived;
      Duvo.arrived = false;
      if (Duvo.events.length > 0 || arrived) {
        wakeUp();
        return;
      }
      var timer = 0;
      Duvo.wake = function() {
        clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      timer = setTimeout(Duvo.wakeUp, ms);
    });
  },

  duvo_web_next_event__deps: ['$Duvo'],
  duvo_web_next_event: function(code, codeSize, key, keySize, flags) {
    var e = Duvo.events[0];
    if (!e) return 0;
    // Text longer than the host's buffer comes in pieces of whole characters, in order.
    if (e.type === 5 && lengthBytesUTF8(e.key) >= keySize) {
      var piece = '';
      var rest = Array.from(e.key);
      while (rest.length && lengthBytesUTF8(piece + rest[0]) < keySize) piece += rest.shift();
      e.key = rest.join('');
      e = {type: 5, code: '', key: piece, flags: 0};
    } else {
      Duvo.events.shift();
    }
    stringToUTF8(e.code, code, codeSize);
    stringToUTF8(e.key, key, keySize);
    HEAP32[flags >> 2] = e.flags;
    return e.type;
  },

  duvo_web_present__deps: ['$Duvo'],
  duvo_web_present: function(pixels, width, height, atOnce) {
    Duvo.frame = {pixels: pixels, width: width, height: height};
    if (atOnce) {
      Duvo.draw();
    } else if (!Duvo.drawPending) {
      Duvo.drawPending = true;
      requestAnimationFrame(Duvo.draw);
    }
  },

  duvo_web_hidden: function() {
    return document.hidden ? 1 : 0;
  },

  duvo_web_paused: function(paused) {
    if (Module['onPause']) Module['onPause'](paused !== 0);
  },

  duvo_web_tone_on__deps: ['$Duvo'],
  duvo_web_tone_on: function(hz, atMs) {
    var a = Duvo.speaker();
    if (!a) return;
    var t = Duvo.audioTime(a, atMs);
    if (!a.oscillator) {
      var o = a.context.createOscillator();
      o.type = 'square';
      o.frequency.setValueAtTime(hz, t);
      o.connect(a.gate);
      o.start(t);
      a.oscillator = o;
      addOnExit(Duvo.quiet);
    } else {
      a.oscillator.frequency.setValueAtTime(hz, t);
    }
    if (a.sounding) return;
    a.gate.gain.setValueAtTime(1, t);
    a.sounding = true;
    // A tone begins: whoever watches the page (its tests) may count it.
    if (typeof window['duvoOnTone'] === 'function') window['duvoOnTone'](hz, atMs);
  },

  duvo_web_tone_off__deps: ['$Duvo'],
  duvo_web_tone_off: function(atMs) {
    var a = Duvo.speaker();
    if (!a || !a.sounding) return;
    a.gate.gain.setValueAtTime(0, Duvo.audioTime(a, atMs));
    a.sounding = false;
  },

  duvo_web_storage_start__deps: ['$Duvo', '$DuvoStorage'],
  duvo_web_storage_start: function() {
    addOnExit(DuvoStorage.unlockAll);
    Module['unlockAll'] = DuvoStorage.unlockAll;  // for the page, when the program crashed
    Duvo.sleep(function(done) {
      DuvoStorage.open(function(db) {
        db.close();
        done(0);
      }, function(kind, why) {
        DuvoStorage.memory = Module['memoryFiles'] || {};
        err('duvo: the browser gives this page no storage (' + why + '); the high scores ' +
            'last only while the page is open');
        Duvo.status('Der Browser gibt dieser Seite keinen Speicher: die Bestenliste gilt nur, ' +
                    'solange die Seite offen ist.', true);
        done(0);
      });
    });
  },

  duvo_web_storage_read__deps: ['$Duvo', '$DuvoStorage'],
  duvo_web_storage_read: function(key, buffer, capacity, error) {
    var name = UTF8ToString(key);
    return Duvo.sleep(function(done) {
      DuvoStorage.get(name, function(record) {
        var bytes = DuvoStorage.bytesOf(record);
        if (bytes === undefined) return done(-1);
        if (bytes === null) return done(-3);
        if (!bytes) {
          HEAP32[error >> 2] = DuvoStorage.Other;
          return done(-2);
        }
        var length = Math.min(bytes.length, capacity);
        HEAPU8.set(bytes.subarray(0, length), buffer);
        done(length);
      }, function(kind) {
        HEAP32[error >> 2] = kind;
        done(-2);
      });
    });
  },

  duvo_web_storage_replace__deps: ['$Duvo', '$DuvoStorage'],
  duvo_web_storage_replace: function(key, bytes, length, keepAs) {
    var name = UTF8ToString(key);
    var contents = HEAPU8.slice(bytes, bytes + length);
    var keepName = UTF8ToString(keepAs);
    return Duvo.sleep(function(done) {
      DuvoStorage.replace(name, contents, keepName, function() { done(0); }, done);
    });
  },

  duvo_web_lock__deps: ['$Duvo', '$DuvoStorage'],
  duvo_web_lock: function(key) {
    var name = 'duvo ' + UTF8ToString(key);
    return Duvo.sleep(function(done) { DuvoStorage.lock(name, done); });
  },

  duvo_web_unlock__deps: ['$DuvoStorage'],
  duvo_web_unlock: function(handle) {
    DuvoStorage.unlock(handle);
  },

  duvo_web_boss_screen: function(shown) {
    if (Module['onBossScreen']) Module['onBossScreen'](shown !== 0);
  },

  duvo_web_notice__deps: ['$Duvo'],
  duvo_web_notice: function(text, length) {
    Duvo.status(UTF8ToString(text, length), false);
  },

  duvo_web_echo: function(text, length) {
    var s = UTF8ToString(text, length);
    if (Module['onEcho']) Module['onEcho'](s); else out(s);
  },
});
