// The page's side of the game, run before main: the game's arguments, the
// preferences folder kept in IndexedDB, and the entry point for the page's
// scripts to speak the headless runner's line protocol:
//   Module.longshotProtocol('{"op":"get","path":"..."}')  -> the reply line
// (see web/index.html for the rest of the page).

// Content preloaded at /content; the preferences in the persistent folder.
// The simulated ads keep their timed mode: with no threads here, the page's
// timers answer their loads and showings.
Module['arguments'] = Module['arguments'] || ['--content', '/content', '--prefs', '/prefs/prefs.sqlite'];

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('longshot-prefs');
  FS.syncfs(true, function (error) {
    if (error) console.error('longshot: the saved preferences could not be read (' + error + '); starting afresh');
    removeRunDependency('longshot-prefs');
  });
});

// After every preference write (the player calls this): copy the folder to
// IndexedDB, one copy at a time; writes during a copy are taken by the next.
var longshotPersisting = false, longshotPersistAgain = false;
Module['longshotPersist'] = function () {
  if (longshotPersisting) { longshotPersistAgain = true; return; }
  longshotPersisting = true;
  FS.syncfs(false, function (error) {
    longshotPersisting = false;
    if (error) console.error('longshot: preferences not saved to IndexedDB: ' + error);
    if (longshotPersistAgain) { longshotPersistAgain = false; Module['longshotPersist'](); }
  });
};
// True once every write so far is in IndexedDB.
Module['longshotPersisted'] = function () { return !longshotPersisting && !longshotPersistAgain; };

Module['longshotProtocol'] = function (line) {
  return ccall('longshot_protocol', 'string', ['string'], [line]);
};

// Where an interface object is on the page: {left, top, width, height} in CSS
// pixels, or null.
Module['longshotScreenRect'] = function (path) {
  var rect = JSON.parse(ccall('longshot_screen_rect', 'string', ['string'], [path]));
  if (!rect) return null;
  var canvas = Module['canvas'], scale = canvas.clientWidth / canvas.width;
  return { left: rect[0] * scale, top: rect[1] * scale, width: rect[2] * scale, height: rect[3] * scale };
};
