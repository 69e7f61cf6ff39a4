// The program's side of a match's link in the page (web_link.h): the page's client
// (web/duvo-net.js, through Module['openMatchLink']) holds the connection; what arrives waits here
// until the game takes it, and its arrival ends the program's wait at once.

mergeInto(LibraryManager.library, {
  $DuvoLinks__deps: ['$Duvo'],
  $DuvoLinks: {
    links: {},  // handle: {queue, connected, dropped, client}
    next: 1,
    // A flood that the game does not take in time is dropped here, counted, rather than
    // filling the page's memory.
    MaxQueued: 4096,
    Roles: ['owner', 'guest', 'watcher'],

    closeAll: function() {
      Object.keys(DuvoLinks.links).forEach(function(handle) {
        var link = DuvoLinks.links[handle];
        delete DuvoLinks.links[handle];
        if (link.client) link.client.close();
      });
    },
  },

  duvo_web_link_open__deps: ['$Duvo', '$DuvoLinks'],
  duvo_web_link_open: function(address, role, room, error, errorSize) {
    var where = UTF8ToString(address);
    var roleName = DuvoLinks.Roles[role];
    var code = UTF8ToString(room);
    return Duvo.sleep(function(done) {
      var fail = function(text) {
        stringToUTF8(text, error, errorSize);
        done(0);
      };
      var open = Module['openMatchLink'];
      if (!open) return fail('this page cannot reach a server');
      var link = {queue: [], connected: true, dropped: 0, client: null};
      var events = {
        message: function(bytes) {
          if (link.queue.length >= DuvoLinks.MaxQueued) link.dropped++;
          else link.queue.push(bytes);
          Duvo.wakeUp(true);
        },
        connected: function(on) {
          link.connected = on;
          Duvo.wakeUp(true);
        },
      };
      open(where, roleName, code, events).then(function(client) {
        if (DuvoLinks.next === 1) addOnExit(DuvoLinks.closeAll);
        var handle = DuvoLinks.next++;
        link.client = client;
        DuvoLinks.links[handle] = link;
        done(handle);
      }, function(why) {
        fail(String(why && why.message ? why.message : why));
      });
    });
  },

  duvo_web_link_size__deps: ['$DuvoLinks'],
  duvo_web_link_size: function(handle) {
    var link = DuvoLinks.links[handle];
    return link && link.queue.length ? link.queue[0].length : -1;
  },

  duvo_web_link_take__deps: ['$DuvoLinks'],
  duvo_web_link_take: function(handle, buffer) {
    var link = DuvoLinks.links[handle];
    var bytes = link ? link.queue.shift() : null;
    if (bytes && buffer) HEAPU8.set(bytes, buffer);
  },

  duvo_web_link_publish__deps: ['$DuvoLinks'],
  duvo_web_link_publish: function(handle, bytes, length) {
    var link = DuvoLinks.links[handle];
    if (link) link.client.publish(HEAPU8.slice(bytes, bytes + length));
  },

  duvo_web_link_connected__deps: ['$DuvoLinks'],
  duvo_web_link_connected: function(handle) {
    var link = DuvoLinks.links[handle];
    return link && link.connected ? 1 : 0;
  },

  duvo_web_link_dropped__deps: ['$DuvoLinks'],
  duvo_web_link_dropped: function(handle) {
    var link = DuvoLinks.links[handle];
    return link ? link.dropped : 0;
  },

  duvo_web_link_close__deps: ['$DuvoLinks'],
  duvo_web_link_close: function(handle) {
    var link = DuvoLinks.links[handle];
    delete DuvoLinks.links[handle];
    if (link) link.client.close();
  },

  duvo_web_match_status: function(text, length) {
    if (Module['onMatchStatus']) Module['onMatchStatus'](UTF8ToString(text, length));
  },
});
