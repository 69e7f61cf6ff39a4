// Before the program starts: the high-score table lives in the browser's IndexedDB, seen as the
// folder /duvo, which is the program's current directory, as the game directory was on the PC.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/duvo');
  FS.mount(IDBFS, {}, '/duvo');
  FS.chdir('/duvo');
  addRunDependency('duvo-files');
  FS.syncfs(true, function(error) {
    if (error) err('duvo: the browser\'s storage could not be read (' + error + ')');
    removeRunDependency('duvo-files');
  });
});
