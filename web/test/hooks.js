// The checks' hooks in the page, before any script of its own (the test's server puts this file
// first into index.html's head), the same in every engine. They note what the checks look at:
// the tones begun, the oscillators started and the frequencies asked for, the keys and whether
// the page kept them from the browser, when the first frame with something on it reached the
// canvas, when key presses came and when the program asked for a new frame (window.duvoSeen);
// every uncaught error and unhandled rejection (window.duvoErrors); the milliseconds the main
// thread spent in the page's callbacks (window.duvoBusy()). A test can also make opening the
// browser's storage throw, from the start (#nostorage in the address) or from some moment on
// (window.duvoRefuse), as a sandboxed frame or a browser that refuses the page its storage does.
(() => {
  'use strict';
  const seen = { tonesStarted: 0, oscillatorsStarted: 0, frequencies: [], keys: [],
                 firstPictureMs: null, keyDownMs: [], framedMs: [] };
  window.duvoSeen = seen;
  const errors = [];
  window.duvoErrors = errors;
  const now = () => performance.now();

  // Busy time: the callbacks the browser runs for the page, each timed from its start to its
  // end. A callback run from inside another one (an event dispatched by a timer) is counted once,
  // with the outer one. What the microtasks after a callback cost is left out: no engine gives
  // the page a moment after them, and the program's waits all wake from a timer or an event.
  let busyMs = 0;
  let depth = 0;
  const timed = (fn) => function(...args) {
    if (depth++ > 0) {
      try {
        return fn.apply(this, args);
      } finally {
        depth--;
      }
    }
    const from = now();
    try {
      return fn.apply(this, args);
    } finally {
      depth--;
      busyMs += now() - from;
    }
  };
  window.duvoBusy = () => busyMs;

  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name];
    window[name] = function(callback, ...rest) {
      return original.call(window, typeof callback === 'function' ? timed(callback) : callback, ...rest);
    };
  }
  // The program asks for an animation frame as soon as it has drawn something new.
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function(callback) {
    seen.framedMs.push(now());
    return requestFrame.call(window, timed(callback));
  };

  // Listeners: one wrapper per listener, so that removing it finds the one that was added.
  const wrappers = new WeakMap();
  const wrapperOf = (listener) => {
    if (!listener || (typeof listener !== 'function' && typeof listener.handleEvent !== 'function'))
      return listener;
    let wrapper = wrappers.get(listener);
    if (!wrapper) {
      wrapper = typeof listener === 'function' ? timed(listener)
                                               : timed(function(e) { return listener.handleEvent(e); });
      wrappers.set(listener, wrapper);
    }
    return wrapper;
  };
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function(type, listener, options) {
    return add.call(this, type, wrapperOf(listener), options);
  };
  EventTarget.prototype.removeEventListener = function(type, listener, options) {
    return remove.call(this, type, wrapperOf(listener), options);
  };
  // Handlers set as properties (port.onmessage, request.onsuccess) are listeners too.
  const handlers = [
    [window.MessagePort, ['onmessage']], [window.Worker, ['onmessage']],
    [window.WebSocket, ['onmessage', 'onopen', 'onclose', 'onerror']],
    [window.IDBRequest, ['onsuccess', 'onerror']], [window.IDBOpenDBRequest, ['onupgradeneeded', 'onblocked']],
    [window.IDBTransaction, ['oncomplete', 'onerror', 'onabort']],
    [window.HTMLElement, ['onclick', 'onchange', 'onkeydown', 'onkeyup']],
    [window.Document, ['onvisibilitychange', 'onkeydown', 'onkeyup']],
  ];
  for (const [type, names] of handlers) {
    for (const name of type ? names : []) {
      const property = Object.getOwnPropertyDescriptor(type.prototype, name);
      if (!property || !property.set) continue;
      Object.defineProperty(type.prototype, name, { ...property, set(handler) {
        property.set.call(this, typeof handler === 'function' ? wrapperOf(handler) : handler);
      } });
    }
  }
  for (const name of ['onkeydown', 'onkeyup', 'onmessage', 'onresize', 'onfocus', 'onblur']) {
    const property = Object.getOwnPropertyDescriptor(window, name);
    if (!property || !property.set || !property.configurable) continue;
    Object.defineProperty(window, name, { ...property, set(handler) {
      property.set.call(this, typeof handler === 'function' ? wrapperOf(handler) : handler);
    } });
  }

  window.addEventListener('error', (e) => errors.push(e.message || String(e.error)));
  window.addEventListener('unhandledrejection', (e) => {
    const reason = e.reason;
    errors.push(reason && reason.message ? reason.message : String(reason));
  });

  // The page's speaker is one oscillator behind a gate: the page tells of each tone it begins.
  window.duvoOnTone = () => { seen.tonesStarted++; };
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function(...args) {
    seen.oscillatorsStarted++;
    return start.apply(this, args);
  };
  const setValueAtTime = AudioParam.prototype.setValueAtTime;
  AudioParam.prototype.setValueAtTime = function(value, time) {
    // A frequency (at most half the sample rate), not a gain (at most the largest float).
    if (this.maxValue > 1000 && this.maxValue < 1e6) seen.frequencies.push(value);
    return setValueAtTime.call(this, value, time);
  };
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    if (seen.firstPictureMs === null) {
      let lit = 0;
      for (let i = 0; i < image.data.length; i += 4 * 7) {
        if (image.data[i] | image.data[i + 1] | image.data[i + 2]) lit++;
      }
      if (lit > 100) seen.firstPictureMs = now();
    }
    return putImageData.call(this, image, ...rest);
  };
  window.addEventListener('keydown', (e) => {
    seen.keyDownMs.push(e.timeStamp);
    setTimeout(() => seen.keys.push({ code: e.code, prevented: e.defaultPrevented }), 0);
  });

  window.duvoRefuse = location.hash === '#nostorage';
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function(...args) {
    if (window.duvoRefuse) throw new DOMException('storage refused by the test', 'SecurityError');
    return open.apply(this, args);
  };
})();
