// Runs inside rondo.js before the game starts: the content packages (scripts/web-packages.py).
// The first one, which index.html fetches with the page, is mounted into /content before main
// runs; the later chapters are fetched one after another once the game runs and each is mounted
// as it arrives (the game waits for a chapter that is not here yet: ContentPackages.h). A failed
// download is tried again after 2, 4, ... 30 s. Through the service worker, which keeps them.
(function () {
  // [{name, file, bytes}] in the order they come (index.html has the table).
  var LATER = (window.rondoLoad && window.rondoLoad.later) || [];
  var states = {};  // name -> { loaded, total, failed, arrived }

  // A package: a little-endian 32-bit length, that many bytes of JSON ({"files": [[path, size],
  // ...]}), then the files' bytes in that order.
  function mount(buffer) {
    var length = new DataView(buffer).getUint32(0, true);
    var header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    var at = 4 + length;
    header.files.forEach(function (entry) {
      var path = entry[0], size = entry[1];
      var slash = path.lastIndexOf('/');
      FS.mkdirTree(path.slice(0, slash));
      FS.createDataFile(path.slice(0, slash), path.slice(slash + 1), new Uint8Array(buffer, at, size), true, false, true);
      at += size;
    });
    if (at !== buffer.byteLength) throw new Error('the package holds ' + (buffer.byteLength - at) + ' bytes its header does not name');
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('rondo-content');
    window.rondoLoad.firstPackage.then(function (buffer) {
      mount(buffer);
      removeRunDependency('rondo-content');
    });
  });

  // Reads a response's body, counting its bytes into the package's state.
  function readCounting(response, state) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!response.body) return response.arrayBuffer();
    var reader = response.body.getReader(), chunks = [];
    function next() {
      return reader.read().then(function (r) {
        if (r.done) {
          var all = new Uint8Array(state.loaded), at = 0;
          chunks.forEach(function (c) { all.set(c, at); at += c.byteLength; });
          return all.buffer;
        }
        chunks.push(r.value);
        state.loaded += r.value.byteLength;
        return next();
      });
    }
    return next();
  }

  function fetchPackage(entry) {
    var state = states[entry.name];
    var delay = 2000;
    function attempt() {
      state.loaded = 0;
      return fetch(entry.file).then(function (r) { return readCounting(r, state); }).then(function (buffer) {
        mount(buffer);
        state.failed = false;
        state.arrived = true;
        state.loaded = state.total;
      }).catch(function (error) {
        state.failed = true;
        console.warn('Rondo: downloading ' + entry.file + ' failed (' + error + '); trying again in ' + delay / 1000 + ' s');
        return new Promise(function (resolve) { setTimeout(resolve, delay); }).then(function () {
          delay = Math.min(2 * delay, 30000);
          return attempt();
        });
      });
    }
    return attempt();
  }

  // Once the service worker controls the page its fetches are kept in its cache; a page it does
  // not control after a few seconds (no worker, a host without HTTPS) fetches directly.
  function workerReady() {
    var sw = navigator.serviceWorker;
    if (!sw || sw.controller) return Promise.resolve();
    return new Promise(function (resolve) {
      sw.addEventListener('controllerchange', resolve);
      setTimeout(resolve, 5000);
    });
  }

  LATER.forEach(function (p) { states[p.name] = { loaded: 0, total: p.bytes, failed: false, arrived: false }; });
  window.addEventListener('rondo-started', function () {
    workerReady().then(function () {
      return LATER.reduce(function (chain, entry) {
        return chain.then(function () { return fetchPackage(entry); });
      }, Promise.resolve());
    });
  });

  // What the game shows while it waits for a package, and what the page's tests read.
  Module.packageStatus = function (name) { return states[name] || null; };
  Module.packagesArrived = function () {
    return LATER.every(function (p) { return states[p.name].arrived; });
  };
})();
