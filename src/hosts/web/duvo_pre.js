// Before the program starts: the folder /duvo is the program's current directory, as the game
// directory was on the PC. The high-score table in it lives in the browser's IndexedDB, which the
// host reads and writes itself (duvo_storage.js), record by record, never as a copy of the folder.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/duvo');
  FS.chdir('/duvo');
});
