// The page's side of the pads: the browser's Gamepad API. It tells when a pad comes and goes, but
// has no events for the buttons: the host reads every pad's state at each of its passes, and while
// a pad is there its waits last no longer than a frame. Only pads in the browser's "standard"
// mapping are played (its buttons and axes are where the host looks for them); each connection
// gets a number of its own, never given twice, as SDL gives its instances.

mergeInto(LibraryManager.library, {
  $DuvoPads__deps: ['$Duvo'],
  $DuvoPads: {
    news: [],       // {type: 1 came / 2 went, instance, id}, oldest first
    byIndex: {},    // navigator.getGamepads()'s index of each pad played: its instance
    next: 1,
    refused: {},    // the ids of pads not played, told on the console once

    pads: function() {
      var list = navigator.getGamepads ? navigator.getGamepads() : [];
      return list || [];
    },

    came: function(pad) {
      if (!pad || DuvoPads.byIndex[pad.index] !== undefined) return;
      if (pad.mapping !== 'standard') {
        if (!DuvoPads.refused[pad.id]) {
          DuvoPads.refused[pad.id] = true;
          err('duvo: the game pad "' + pad.id + '" has no standard mapping in this browser; ' +
              'it is not played');
        }
        return;
      }
      var instance = DuvoPads.next++;
      DuvoPads.byIndex[pad.index] = instance;
      DuvoPads.news.push({type: 1, instance: instance, id: pad.id || ''});
      Duvo.wakeUp();
    },

    went: function(pad) {
      var instance = pad ? DuvoPads.byIndex[pad.index] : undefined;
      if (instance === undefined) return;
      delete DuvoPads.byIndex[pad.index];
      DuvoPads.news.push({type: 2, instance: instance, id: ''});
      Duvo.wakeUp();
    },
  },

  duvo_web_pads_start__deps: ['$DuvoPads'],
  duvo_web_pads_start: function() {
    window.addEventListener('gamepadconnected', function(e) {
      if (!ABORT) DuvoPads.came(e.gamepad);
    });
    window.addEventListener('gamepaddisconnected', function(e) {
      if (!ABORT) DuvoPads.went(e.gamepad);
    });
    // A pad the browser has shown the page before (in a run before this one) is announced no more.
    Array.prototype.forEach.call(DuvoPads.pads(), DuvoPads.came);
  },

  duvo_web_pads_next__deps: ['$DuvoPads'],
  duvo_web_pads_next: function(instance, id, idSize) {
    var news = DuvoPads.news.shift();
    if (!news) return 0;
    HEAP32[instance >> 2] = news.instance;
    stringToUTF8(news.id, id, idSize);
    return news.type;
  },

  duvo_web_pad_read__deps: ['$DuvoPads'],
  duvo_web_pad_read: function(instance, buttons, stickX) {
    var list = DuvoPads.pads();
    for (var index in DuvoPads.byIndex) {
      if (DuvoPads.byIndex[index] !== instance) continue;
      var pad = list[index];
      if (!pad || !pad.connected) return 0;
      var held = 0;
      for (var b = 0; b < pad.buttons.length && b < 31; ++b) {
        var button = pad.buttons[b];
        if (button && (button.pressed || button.value > 0.5)) held |= 1 << b;
      }
      HEAP32[buttons >> 2] = held;
      var x = pad.axes && pad.axes.length > 0 ? pad.axes[0] : 0;
      HEAP32[stickX >> 2] = Math.round(Math.max(-1, Math.min(1, x || 0)) * 32767);
      return 1;
    }
    return 0;
  },
});
