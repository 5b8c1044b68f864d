// Starts the game in the page: one tab at a time, its data kept in IndexedDB, its documents from
// beside the page unless ?remote-host=URL names another host, its trace in the console with ?trace,
// its course the same at every start with ?seed=N.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  // Where the game keeps its save, preferences and consent answer (its desktop data folder).
  const dataDir = '/home/web_user/.local/share/brimvale';

  // The data folder is copied into IndexedDB after every save and when the page is hidden; a copy
  // asked for while one runs follows it.
  let syncing = false;
  let again = false;
  function persist() {
    if (typeof FS === 'undefined' || !FS.syncfs) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('brimvale: cannot keep the game data in this browser: ' + err);
      if (again) { again = false; persist(); }
    });
  }

  // A link can carry any address, so another host for the documents (which name the ad units and
  // the game's settings) is taken only from this machine or the page's own site: tests and a
  // developer's server, never a stranger's.
  function trustedHost(text) {
    let url;
    try { url = new URL(text); } catch (e) { return false; }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return false;
    return url.origin === location.origin || /^(localhost|127(\.\d{1,3}){3}|\[::1\])$/.test(url.hostname);
  }
  const besideThePage = new URL('.', location.href).href.replace(/\/$/, '');
  let remoteHost = besideThePage;
  if (params.has('remote-host')) {
    if (trustedHost(params.get('remote-host'))) remoteHost = params.get('remote-host');
    else console.warn('brimvale: ?remote-host must be on this machine or this site; using the documents beside the page');
  }
  const args = ['play', '--remote-host', remoteHost];
  if (params.has('trace')) args.push('--trace', '/dev/stdout');
  if (params.has('seed')) args.push('--seed', params.get('seed'));

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    fileReplaced: persist,
    preRun: [() => {
      FS.mkdirTree(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      addRunDependency('brimvale-data');
      FS.syncfs(true, (err) => {
        if (err) console.error('brimvale: cannot read the game data kept in this browser: ' + err);
        removeRunDependency('brimvale-data');
      });
    }],
    onRuntimeInitialized: () => { status.style.display = 'none'; },
  };
  // The player's screenshot key (F12) saves a picture into the data folder, as on a desktop; here
  // it becomes a download and leaves the folder, so the browser's storage does not fill with them.
  // A blocked screenshot (the capture guard) writes nothing, so nothing is offered.
  function offerScreenshots() {
    for (const name of FS.readdir(dataDir)) {
      if (!/^brimvale-.*\.png$/.test(name)) continue;
      const file = dataDir + '/' + name;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([FS.readFile(file)], { type: 'image/png' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      FS.unlink(file);
    }
  }
  window.addEventListener('keyup', (e) => { if (e.key === 'F12') setTimeout(offerScreenshots, 200); });

  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });
  window.addEventListener('pagehide', persist);

  function start() {
    const script = document.createElement('script');
    script.src = 'brimvale.js';
    script.onerror = () => { status.textContent = 'Brimvale could not be loaded.'; };
    document.body.appendChild(script);
  }

  // After the first visit the game starts without a network (service-worker.js).
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((err) => console.warn('brimvale: no offline copy: ' + err));
  }

  // A second tab would play on the same save: like a second window on a desktop, it says so.
  if (navigator.locks) {
    navigator.locks.request('brimvale', { ifAvailable: true }, (lock) => {
      if (!lock) {
        status.textContent = 'Brimvale is already open in another tab.';
        return;
      }
      start();
      return new Promise(() => {});  // held for as long as the page lives
    });
  } else {
    start();
  }
})();
