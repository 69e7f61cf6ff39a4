// The page around the program: starts it (again), unlocks the sound with the first click, shows
// the farewell when the program has ended, and the full screen. "?h" in the address is the
// page's "/h": the help pages before the first title screen.
(function() {
  'use strict';
  var canvas = document.getElementById('screen');
  var monitor = document.getElementById('monitor');
  var startCover = document.getElementById('start');
  var endCover = document.getElementById('end');
  var farewell = document.getElementById('farewell');
  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  var audioContext = null;
  var running = null;  // the settings object of the program that runs now (emscripten's Module)

  // What a test or a curious player can read from the console: when the first frame came, how
  // the last run ended.
  var page = window.duvoPage = {firstFrameMs: null, frames: 0, running: false, exitCode: null,
                                echoes: []};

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

  // The settings of the desktop's environment variables, from the address: ?seed=7&clock=fine&vga=0.
  function settingsFromAddress() {
    var settings = {};
    new URLSearchParams(location.search).forEach(function(value, name) {
      if (name === 'seed' || name === 'clock' || name === 'vga') settings['DUVO_' + name.toUpperCase()] = value;
    });
    return settings;
  }

  function start() {
    endCover.hidden = true;
    farewell.textContent = '';
    page.echoes = [];
    page.running = true;
    page.exitCode = null;
    running = {
      canvas: canvas,
      preRun: [function(module) { Object.assign(module.ENV, settingsFromAddress()); }],
      arguments: argumentsFromAddress(),
      audioContext: audioContext,
      onFrame: function() {
        if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
        page.frames++;
      },
      onEcho: function(text) {
        page.echoes.push(text);
      },
      print: function(text) { console.log(text); },
      printErr: function(text) { console.warn(text); },
      onExit: ended,
    };
    // The screen's text cells as Unicode lines, for tests and for the curious.
    page.screenText = function() {
      return running.UTF8ToString(running._duvo_web_screen_text());
    };
    createDuvo(running).catch(function(error) {
      console.error(error);
    });
  }

  // The program has ended: its last console text (the farewell) and a way back into the game.
  function ended(code) {
    page.running = false;
    page.exitCode = code;
    farewell.textContent = page.echoes.length ? page.echoes[page.echoes.length - 1] : '';
    startCover.hidden = true;
    endCover.hidden = false;
    document.getElementById('again').focus();
  }

  document.getElementById('go').addEventListener('click', function() {
    unlockAudio();
    startCover.hidden = true;
  });
  window.addEventListener('keydown', function() {
    if (!page.running) return;
    startCover.hidden = true;
    if (!audioContext || audioContext.state !== 'running') unlockAudio();
  }, true);

  document.getElementById('again').addEventListener('click', function() {
    unlockAudio();
    start();
  });

  document.getElementById('fullscreen').addEventListener('click', function() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (monitor.requestFullscreen) {
      monitor.requestFullscreen();
    }
  });

  start();
})();
