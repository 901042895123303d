// The game's sound on the browser's audio thread. The mixer runs on the page's main thread a
// little ahead of what is heard and posts its chunks here (interleaved stereo floats, their
// buffers transferred); this processor plays them in order and hands each buffer back once
// played, with how far it has got. Where it has nothing to play it plays silence and counts an
// underrun (one for each stretch of silence, however long), so a stall of the main thread
// longer than the lead is seen.
'use strict';

class RondoOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.head = null;  // the chunk being played, and where in it (in floats)
    this.at = 0;
    this.played = 0;  // frames played of what was posted
    this.underruns = 0;
    this.silentFrames = 0;
    this.started = false;  // the first chunk came: silence before it is no underrun
    this.dry = false;      // in a stretch of silence
    this.port.onmessage = (e) => {
      if (e.data === 'flush') {
        this.queue.length = 0;
        this.head = null;
        this.played = 0;
        this.started = false;
        return;
      }
      this.queue.push(e.data);
      this.started = true;
    };
  }

  report(frame, buffer) {
    const message = { played: this.played, frame, underruns: this.underruns, silentFrames: this.silentFrames,
                      dry: this.dry, buffer };
    if (buffer) this.port.postMessage(message, [buffer.buffer]);
    else this.port.postMessage(message);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0], right = out[1] || out[0];
    const frames = left.length;
    let i = 0;
    while (i < frames) {
      if (!this.head) {
        if (!this.queue.length) break;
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
      if (this.at >= chunk.length) {
        this.head = null;
        this.report(currentFrame + i, chunk);
      }
    }
    if (i < frames && this.started) {
      // The outputs come zeroed: the rest of this quantum is silence.
      this.silentFrames += frames - i;
      if (!this.dry) {
        this.dry = true;
        this.underruns++;
        this.report(currentFrame + i, null);
      }
    } else if (i === frames) {
      this.dry = false;
    }
    return true;
  }
}

registerProcessor('rondo-output', RondoOutput);
