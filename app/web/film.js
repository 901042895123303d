// Runs inside rondo.js before the game starts: a solve filmed in the page. The game's Export
// (BrowserFilm) starts a MediaRecorder on the canvas (60 frames a second) and the sound that
// reaches the speakers, plays the level again, stops it at the end of the solve and offers the
// WebM as a download; Module.rondoFilm keeps the last film ({blob, name, url}) for the page's
// tests.

// The node whose output the AudioContext plays: SDL's own, until the sound has a node of its own
// that sets this function first.
if (!Module.rondoAudioOutputNode) {
  Module.rondoAudioOutputNode = function () {
    var sdl = Module['SDL2'];
    return (sdl && sdl.audio && sdl.audio.scriptProcessorNode) || null;
  };
}

(function () {
  var recorder = null;
  var chunks = [];
  var tap = null;  // the audio node's connection to the recorder
  var state = 'idle';  // idle, recording, finishing, done, failed
  var failure = '';

  Module.rondoFilmSupported = function () {
    var canvas = Module.canvas || document.getElementById('canvas');
    return typeof MediaRecorder !== 'undefined' && !!canvas && !!canvas.captureStream;
  };

  function type() {
    var kinds = ['video/webm;codecs=vp9,opus', 'video/webm;codecs=vp8,opus', 'video/webm'];
    for (var i = 0; i < kinds.length; i++)
      if (!MediaRecorder.isTypeSupported || MediaRecorder.isTypeSupported(kinds[i])) return kinds[i];
    return '';
  }

  function fail(why) {
    state = 'failed';
    failure = String(why);
    release();
  }

  function release() {
    if (tap) {
      try { tap.node.disconnect(tap.destination); } catch (e) {}
      tap = null;
    }
    recorder = null;
  }

  // 1 when the recorder runs; 0 with the reason in rondoFilmError.
  Module.rondoFilmStart = function () {
    try {
      if (!Module.rondoFilmSupported()) throw 'this browser cannot record the page';
      var canvas = Module.canvas || document.getElementById('canvas');
      var stream = canvas.captureStream(60);
      var node = Module.rondoAudioOutputNode();
      if (node && node.context && node.context.createMediaStreamDestination) {
        var destination = node.context.createMediaStreamDestination();
        node.connect(destination);
        tap = { node: node, destination: destination };
        destination.stream.getAudioTracks().forEach(function (t) { stream.addTrack(t); });
      }
      chunks = [];
      var kind = type();
      recorder = new MediaRecorder(stream, kind ? { mimeType: kind, videoBitsPerSecond: 8000000 } : {});
      recorder.ondataavailable = function (e) { if (e.data && e.data.size) chunks.push(e.data); };
      recorder.onerror = function (e) { fail(e.error || 'the recorder stopped'); };
      recorder.start(1000);
      state = 'recording';
      return 1;
    } catch (e) {
      fail(e && e.message ? e.message : e);
      return 0;
    }
  };

  // Ends the film and offers it as `name`.
  Module.rondoFilmStop = function (name) {
    if (state !== 'recording' || !recorder) return;
    state = 'finishing';
    var made = recorder;
    made.onstop = function () {
      var blob = new Blob(chunks, { type: (made.mimeType || 'video/webm').split(';')[0] });
      chunks = [];
      release();
      if (!blob.size) return fail('the recorder gave an empty film');
      var url = URL.createObjectURL(blob);
      if (Module.rondoFilm && Module.rondoFilm.url) URL.revokeObjectURL(Module.rondoFilm.url);
      Module.rondoFilm = { blob: blob, name: name, url: url };
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      state = 'done';
    };
    made.stop();
  };

  Module.rondoFilmCancel = function () {
    if (recorder && recorder.state !== 'inactive') {
      recorder.onstop = null;
      recorder.stop();
    }
    release();
    state = 'idle';
  };

  // 0 idle or recording, 1 finishing, 2 done, 3 failed.
  Module.rondoFilmState = function () {
    return { finishing: 1, done: 2, failed: 3 }[state] || 0;
  };
  Module.rondoFilmError = function () { return failure; };
})();
