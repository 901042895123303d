// Runs inside rondo.js before the game starts: the game's sound through an AudioWorklet
// (rondo-worklet.js), which the game's output (engine/audio/WorkletOutput.cpp) feeds with
// mixed chunks. The worklet is loaded before main runs, so the game knows at once which way
// its sound goes; where the browser has no AudioWorklet, or it does not load, the game falls
// back to SDL's ScriptProcessorNode on the main thread.
//
// Module.rondoAudioOutputNode() is the node that feeds the context's destination (the worklet's
// or SDL's), for whatever wants to tap the game's sound (a recorder).

// The rate the page asks its context for: the game's mixer rate (content/project.json). A
// mixer at another rate takes SDL's way, which converts.
Module.rondoWorkletRate = 48000;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var audio = { context: null, node: null, why: '', pool: [], posted: 0, played: 0, playedAt: 0,
                underruns: 0, dryAt: 0, silentFrames: 0, dry: true,
                refilling: false };
  Module.rondoAudio = audio;
  var Context = window.AudioContext || window.webkitAudioContext;
  if (/[?&]audio=scriptprocessor(&|$)/.test(location.search)) {
    audio.why = "the page was asked for SDL's way (?audio=scriptprocessor)";
    return;
  }
  if (!window.isSecureContext) {
    audio.why = 'the page is not served from a secure address (HTTPS or localhost), where AudioWorklet lives';
    return;
  }
  if (!Context || typeof AudioWorkletNode !== 'function') {
    audio.why = 'this browser has no AudioWorklet';
    return;
  }
  try {
    audio.context = new Context({ sampleRate: Module.rondoWorkletRate, latencyHint: 'interactive' });
  } catch (e) {
    audio.why = 'no audio context (' + e + ')';
    return;
  }
  if (!audio.context.audioWorklet) {
    audio.why = 'this browser has no AudioWorklet';
    audio.context.close();
    audio.context = null;
    return;
  }
  addRunDependency('rondo-audio');
  audio.context.audioWorklet.addModule('rondo-worklet.js').then(function () {
    audio.node = new AudioWorkletNode(audio.context, 'rondo-output',
                                      { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
    audio.node.port.onmessage = function (e) {
      var m = e.data;
      audio.played = m.played;
      audio.playedAt = m.frame;
      audio.underruns = m.underruns;
      audio.dryAt = m.dryAt;
      audio.silentFrames = m.silentFrames;
      audio.dry = m.dry;
      audio.refilling = m.refilling;
      if (m.buffer) audio.pool.push(m.buffer);
    };
    audio.node.connect(audio.context.destination);
    // A hidden page's timers hardly run, and the game suspends the context: the worklet stops
    // at once instead of playing out its lead alone, and waits for it again on return.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module.rondoWorkletHold();
    });
  }).catch(function (e) {
    audio.why = 'the AudioWorklet did not load (' + e + ')';
    audio.context.close();
    audio.context = null;
  }).then(function () { removeRunDependency('rondo-audio'); });
});

// The context the game's sound plays in: the worklet's, else SDL's (null before either).
Module.rondoAudioContext = function () {
  var audio = Module.rondoAudio;
  if (audio && audio.node) return audio.context;
  var sdl = Module['SDL2'];
  return (sdl && sdl.audioContext) || null;
};

// The node that feeds the context's destination: the worklet's node, or SDL's
// ScriptProcessorNode (null before the sound is open).
Module.rondoAudioOutputNode = function () {
  var audio = Module.rondoAudio;
  if (audio && audio.node) return audio.node;
  var sdl = Module['SDL2'];
  return (sdl && sdl.audio && sdl.audio.scriptProcessorNode) || null;
};

// What the page's tests and console read: which way the sound goes and how it fares.
Module.rondoAudioStats = function () {
  var audio = Module.rondoAudio || {};
  var context = Module.rondoAudioContext();
  return { output: audio.node ? 'worklet' : Module.rondoAudioOutputNode() ? 'script-processor' : 'none',
           state: context ? context.state : 'none', posted: audio.posted || 0,
           played: audio.node ? Module.rondoWorkletPlayed() : 0,
           dsp: Module._rondo_dsp_clock ? Module._rondo_dsp_clock() : 0,
           underruns: audio.underruns || 0, silentFrames: audio.silentFrames || 0 };
};

// ---- what engine/audio/WorkletOutput.cpp calls ------------------------------------------------
// Why the worklet cannot play the game's sound, or '' when it can.
Module.rondoWorkletWhy = function () {
  var audio = Module.rondoAudio;
  if (!audio) return 'the page set up no sound';
  return audio.node ? '' : audio.why || 'the AudioWorklet did not load';
};

// The frames the worklet has played by now: its last report, moved on by the context's clock
// since (unless it had run dry), but never past what was posted.
Module.rondoWorkletPlayed = function () {
  var audio = Module.rondoAudio;
  if (audio.dry) return audio.played;
  var now = Math.round(audio.context.currentTime * audio.context.sampleRate);
  return Math.min(audio.posted, audio.played + Math.max(0, now - audio.playedAt));
};

// Posts `frames` stereo frames mixed at HEAPF32[ptr / 4], in a buffer the worklet hands back.
Module.rondoWorkletPost = function (ptr, frames) {
  var audio = Module.rondoAudio;
  var n = 2 * frames;
  var chunk = audio.pool.pop();
  if (!chunk || chunk.length !== n) chunk = new Float32Array(n);
  chunk.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n));
  audio.node.port.postMessage(chunk, [chunk.buffer]);
  audio.posted += frames;
};

// The frames the worklet holds before it plays, at its start and after running dry.
Module.rondoWorkletPrime = function (frames) {
  Module.rondoAudio.node.port.postMessage({ prime: frames });
};

// Underruns the worklet has come out of (it is not still refilling after them).
Module.rondoWorkletUnderruns = function () {
  var audio = Module.rondoAudio;
  return audio.refilling ? audio.underruns - 1 : audio.underruns;
};

// The context is being suspended: the worklet waits for its lead again when it comes back.
Module.rondoWorkletHold = function () {
  var audio = Module.rondoAudio;
  if (audio.node) audio.node.port.postMessage('hold');
};

// Drops what the worklet still holds (the game's sound stopped).
Module.rondoWorkletFlush = function () {
  var audio = Module.rondoAudio;
  if (!audio || !audio.node) return;
  audio.node.port.postMessage('flush');
  audio.posted = audio.played = 0;
  audio.dry = true;
  audio.refilling = false;
};

// The game took SDL's way after all: the worklet's context goes.
Module.rondoWorkletRelease = function () {
  var audio = Module.rondoAudio;
  if (!audio || !audio.context) return;
  audio.context.close();
  audio.context = audio.node = null;
};
