// Runs inside rondo.js before the game starts: the save folder in the browser's storage, audio
// that starts on the first tap, and the trace for the page's tests.

// Saves: the game's data folder /save lives in IndexedDB. It is read back before main runs, and
// every save the game replaces (written to a temporary file, then renamed over the old one) is
// written through at once, so a closed tab or a reload keeps the player's progress.
Module.savesPersisted = 0;
(function () {
  var syncing = false;
  var again = false;
  Module.persistSaves = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('Rondo: could not store the saved progress in the browser (' + err + ')');
      else Module.savesPersisted++;
      if (again) {
        again = false;
        Module.persistSaves();
      }
    });
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Module.FS = FS;  // for the page's tests and the browser's console
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('rondo-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Rondo: could not read the saved progress (' + err + '); starting afresh');
    removeRunDependency('rondo-saves');
  });
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.call(FS, from, to);
    if (String(to).indexOf('/save/') === 0) Module.persistSaves();
    return result;
  };
  // Files appended to in place (the log) are stored when the page is hidden or closed.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.persistSaves();
  });
  window.addEventListener('pagehide', function () { Module.persistSaves(); });
});

// Audio: a browser starts an AudioContext only from a gesture, and it counts touchend, pointerup,
// click and keydown as gestures but not touchstart, the only touch SDL listens to. Any of them
// resumes the game's context.
(function () {
  function resumeAudio() {
    var context = Module.rondoAudioContext();  // audio.js
    if (context && context.state !== 'running' && document.visibilityState !== 'hidden') {
      context.resume();
      Module.audioStarted = true;
    }
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
  Module.audioState = function () {
    var context = Module.rondoAudioContext();
    return context ? context.state : 'none';
  };
  // What the browser adds to the game's own scheduling latency, in seconds.
  Module.audioLatency = function () {
    var c = Module.rondoAudioContext();
    if (!c) return null;
    return { sampleRate: c.sampleRate, baseLatency: c.baseLatency || 0, outputLatency: c.outputLatency || 0 };
  };
})();

// The trace (when the page was opened with ?trace): the game's events as JSON lines.
Module.readTrace = function () {
  try {
    return FS.readFile('/tmp/rondo-trace.jsonl', { encoding: 'utf8' });
  } catch (e) {
    return '';
  }
};
