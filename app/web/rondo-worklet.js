// The game's sound on the browser's audio thread. The mixer runs on the page's main thread a
// little ahead of what is heard and posts its chunks here (interleaved stereo floats, their
// buffers transferred); this processor plays them in order and hands each buffer back once
// played, with how far it has got. It starts (and starts again after running dry, or after the
// context was suspended) only once it holds the lead the game asks for, so the browser's first
// bursts, or a busy page coming back, do not eat it. Where it runs dry it plays silence and
// counts an underrun (one for each stretch of silence, however long), so a stall of the main
// thread longer than the lead is seen.
'use strict';

class RondoOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.head = null;  // the chunk being played, and where in it (in floats)
    this.at = 0;
    this.queued = 0;   // frames posted and not played yet
    this.prime = 0;    // frames to hold before playing
    this.playing = false;
    this.refilling = false;  // waiting for the lead after running dry
    this.played = 0;   // frames played of what was posted
    this.underruns = 0;
    this.dryAt = 0;    // the frame of what was posted at which it last ran dry
    this.silentFrames = 0;
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(data) {
    if (data === 'flush') {
      this.queue.length = 0;
      this.head = null;
      this.queued = this.played = 0;
      this.playing = this.refilling = false;
      return;
    }
    if (data === 'hold') {
      // The context is being suspended: on its return, the lead first.
      if (this.playing) {
        this.playing = false;
        this.report(currentFrame, null);
      }
      return;
    }
    if (data.prime !== undefined) {
      this.prime = data.prime;
      return;
    }
    this.queue.push(data);
    this.queued += data.length >> 1;
  }

  report(frame, buffer) {
    const message = { played: this.played, frame, underruns: this.underruns, dryAt: this.dryAt,
                      silentFrames: this.silentFrames, dry: !this.playing, refilling: this.refilling, buffer };
    if (buffer) this.port.postMessage(message, [buffer.buffer]);
    else this.port.postMessage(message);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0], right = out[1] || out[0];
    const frames = left.length;
    if (!this.playing) {
      // The outputs come zeroed: silence until the lead is here (after an underrun, its length
      // counts with it).
      if (!this.queued || this.queued < this.prime) {
        if (this.refilling) this.silentFrames += frames;
        return true;
      }
      this.playing = true;
      this.refilling = false;
      this.report(currentFrame, null);
    }
    let i = 0;
    while (i < frames && this.queued) {
      if (!this.head) {
        this.head = this.queue.shift();
        this.at = 0;
      }
      const chunk = this.head;
      const n = Math.min(frames - i, (chunk.length - this.at) >> 1);
      for (let k = 0, j = this.at; k < n; ++k, j += 2) {
        left[i + k] = chunk[j];
        right[i + k] = chunk[j + 1];
      }
      i += n;
      this.at += 2 * n;
      this.played += n;
      this.queued -= n;
      if (this.at >= chunk.length) {
        this.head = null;
        this.report(currentFrame + i, chunk);
      }
    }
    if (i < frames) {
      this.silentFrames += frames - i;
      this.underruns++;
      this.dryAt = this.played;
      this.playing = false;
      this.refilling = true;
      this.report(currentFrame + i, null);
    }
    return true;
  }
}

registerProcessor('rondo-output', RondoOutput);
