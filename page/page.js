// The page around the emulated PC: the program choice and the address, the canvas and its text screen, the
// mouse, keys and on-screen buttons, and the strip of saved pictures. The PC itself is picturegen.js.
'use strict';

(() => {
  const PROGRAMS = ['landgen', 'scenegen', 'plasmagen', 'tilegen'];
  const DEFAULT_PROGRAM = 'plasmagen';
  const MODES = ['text', 'indexed', 'truecolour', 'other'];
  const FILE_CREATED = 0, FILE_COMPLETED = 1, FILE_DELETED = 2;
  const PICTURE_FOLDER = '/pictures/';
  const TEXT_ROWS = 25;

  // Sources of the button word, one number each (0..31), as the window numbers its mouse buttons and keys.
  const MOUSE_SOURCES = { 1: 0, 2: 1, 4: 2 };
  const KEY_BUTTONS = {
    KeyL: 1, Digit1: 1, Numpad1: 1,
    KeyR: 2, Digit2: 2, Numpad2: 2,
    KeyM: 4, Digit3: 4, Numpad3: 4,
  };
  const KEY_CODES = Object.keys(KEY_BUTTONS);
  const FIRST_KEY_SOURCE = 3;
  const FIRST_CONTROL_SOURCE = 20;
  const KEY_SOURCES_MASK = ((1 << KEY_CODES.length) - 1) << FIRST_KEY_SOURCE;

  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const stage = $('stage'), box = $('screen-box'), canvas = $('screen'), textScreen = $('text-screen');
  const context = canvas.getContext('2d', { alpha: false });
  const small = document.createElement('canvas');

  let module = null;
  let running = null;  // the settings of the run in progress
  let next = null;     // what to start once it has ended
  let last = null;     // the settings of the last run, for running it again
  let text = '';

  // ---- The address: which program, and the settings of its command line ----

  // The options the address may hold, as the module's option table names them ("seed", "buttons", ...).
  let addressOptions = [];

  function settingsFrom(search) {
    const query = new URLSearchParams(search);
    const asked = query.get('program');
    const settings = {
      program: PROGRAMS.includes(asked) ? asked : DEFAULT_PROGRAM,
      unknownProgram: asked !== null && !PROGRAMS.includes(asked) ? asked : null,
      query,
    };
    return settings;
  }

  // The command line of the address, as a list: every value of every option the address may hold, in order,
  // so that a repeated one is refused as on the command line.
  function argumentsOf(settings) {
    const list = [];
    for (const [key, value] of settings.query) {
      if (addressOptions.includes(key)) list.push('--' + key, value);
    }
    return list;
  }

  function addressOf(settings, seed) {
    const query = new URLSearchParams({ program: settings.program });
    if (seed !== undefined) query.set('seed', String(seed));
    for (const [key, value] of settings.query) {
      if (key !== 'program' && key !== 'seed') query.append(key, value);
    }
    return '?' + query.toString();
  }

  // Arguments as the module takes them: each ended by a NUL byte, so that no value can hold a second one.
  function argumentBytes(list) {
    const encoder = new TextEncoder();
    const parts = list.map((argument) => encoder.encode(argument));
    const bytes = new Uint8Array(parts.reduce((total, part) => total + part.length + 1, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length + 1;
    }
    return bytes;
  }

  // ---- What the PC tells the page ----

  function showFrame(bytes, width, height) {
    const image = new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length), width, height);
    if (width === canvas.width && height === canvas.height) {
      context.putImageData(image, 0, 0);
      return;
    }
    small.width = width;
    small.height = height;
    small.getContext('2d').putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, canvas.width, canvas.height);
  }

  function showConsole(more) {
    text += more.replace(/\r\n?/g, '\n');
    const lines = text.split('\n');
    if (lines.length > TEXT_ROWS) text = lines.slice(-TEXT_ROWS).join('\n');
    textScreen.textContent = text;
  }

  function showProblem(message) {
    const problem = $('problem');
    problem.textContent = problem.hidden ? message : problem.textContent + '\n' + message;
    problem.hidden = false;
  }

  function runStarted(program, seed) {
    performance.mark('picturegen:started:' + program);
    body.dataset.seed = String(seed);
    $('seed').textContent = String(seed);
    $('repeat').href = addressOf(running, seed);
    document.title = program + ' · picturegen';
  }

  const strip = $('files');
  const shown = new Map();  // file name -> its item in the strip

  function fileChanged(change, name) {
    if (change === FILE_CREATED) return fileCreated(name);
    const item = shown.get(name);
    if (change === FILE_DELETED) {
      if (!item) return;
      if (item.dataset.url) URL.revokeObjectURL(item.dataset.url);
      item.remove();
      shown.delete(name);
      stripChanged();
      return;
    }
    // Read once the program gives the page its turn: landgen closes a landscape it was interrupted in and
    // deletes it at once, and such a file is never shown.
    if (change === FILE_COMPLETED && item) {
      performance.mark('picturegen:saved:' + name);  // every byte is on the emulated disk
      queueMicrotask(() => {
        if (shown.get(name) === item) fileCompleted(item, name);
      });
    }
  }

  function fileCreated(name) {
    const item = document.createElement('li');
    item.dataset.name = name;
    item.dataset.state = 'in-progress';
    const drawing = document.createElement('div');
    drawing.className = 'drawing';
    drawing.textContent = 'in progress';
    const label = document.createElement('span');
    label.textContent = name;
    item.append(drawing, label);
    const old = shown.get(name);
    if (old) old.remove();
    shown.set(name, item);
    strip.prepend(item);
    stripChanged();
  }

  function fileCompleted(item, name) {
    const path = PICTURE_FOLDER + name;
    let bytes;
    try {
      bytes = module.FS.readFile(path);
      // The strip keeps the bytes from now on; the emulated disk keeps the name taken, as a disk would.
      module.FS.truncate(path, 0);
    } catch (error) {
      showProblem('cannot read ' + name + ': ' + error);
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/bmp' }));
    const picture = document.createElement('img');
    picture.src = url;
    picture.alt = name;
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = (bytes.length / 1024).toFixed(0) + ' KiB';
    item.replaceChildren(picture, link, size);
    item.dataset.url = url;
    item.dataset.state = 'complete';
    digest(bytes).then((hex) => {
      if (hex) link.dataset.sha256 = hex;
    });
  }

  async function digest(bytes) {
    if (!globalThis.crypto || !crypto.subtle) return null;  // only in a secure context: https or this machine
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  function stripChanged() {
    $('strip-empty').hidden = shown.size > 0;
  }

  const pageHandlers = {
    mode: (mode) => {
      body.dataset.mode = MODES[mode] || 'other';
      performance.mark('picturegen:mode:' + body.dataset.mode);
      if (mode === 0) {  // setting a text mode clears the text screen
        text = '';
        textScreen.textContent = '';
      }
    },
    frame: showFrame,
    console: showConsole,
    file: fileChanged,
    runStarted,
    problem: showProblem,
  };

  // ---- Runs ----

  function blankScreen() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    text = '';
    textScreen.textContent = '';
    body.dataset.mode = 'text';
  }

  function markProgram(program) {
    for (const link of document.querySelectorAll('#programs a')) {
      if (link.dataset.program === program) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
  }

  async function start(settings) {
    if (running) {
      next = settings;
      module._picturegen_quit();  // the program's own ending first: a picture being saved is finished
      return;
    }
    running = last = settings;
    markProgram(settings.program);
    blankScreen();
    $('ended').hidden = true;
    $('problem').hidden = true;
    body.dataset.program = settings.program;
    body.dataset.state = 'running';
    if (settings.unknownProgram) showProblem('There is no program called "' + settings.unknownProgram + '"; here is ' + settings.program + '.');
    let code;
    try {
      const list = argumentsOf(settings);
      code = await module.ccall('picturegen_run', 'number', ['string', 'array', 'number'],
                                [settings.program, argumentBytes(list), list.length], { async: true });
    } catch (error) {
      showProblem(settings.program + ' stopped: ' + error);
      code = -1;
    }
    running = null;
    if (next) {
      const following = next;
      next = null;
      start(following);
      return;
    }
    ended(settings.program, code);
  }

  function ended(program, code) {
    body.dataset.exitCode = String(code);
    if (code === 2 && !$('problem').hidden) {
      body.dataset.state = 'problem';
      $('ended-text').textContent = program + ' did not start.';
    } else {
      body.dataset.state = 'ended';
      $('ended-text').textContent = program + (code === 0 ? ' has ended.' : ' has ended with code ' + code + '.');
    }
    body.dataset.mode = 'text';
    $('ended').hidden = false;
    $('again').focus({ preventScroll: true });
  }

  function choose(address) {
    history.pushState(null, '', address);
    start(settingsFrom(location.search));
  }

  for (const link of document.querySelectorAll('#programs a')) {
    link.addEventListener('click', (event) => {
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
      event.preventDefault();
      const query = new URLSearchParams({ program: link.dataset.program });
      if (last && last.rowsPerSecond !== null) query.set('rows-per-second', last.rowsPerSecond);
      choose('?' + query.toString());
    });
  }
  window.addEventListener('popstate', () => start(settingsFrom(location.search)));
  $('again').addEventListener('click', () => { if (last) start(last); });

  // ---- Buttons: the mouse on the screen, the keys, the on-screen controls ----

  function press(source, button) { if (module) module._picturegen_press(source, button); }
  function release(source) { if (module) module._picturegen_release(source); }
  function quit() { if (module && running) module._picturegen_quit(); }

  // The buttons word of a pointer event has the PC's bits: 1 left, 2 right, 4 middle. Pressing a second
  // button while one is held comes as a move, so every event is compared with what is held.
  let mouseHeld = 0;
  function mouseButtons(buttons) {
    for (const bit of [1, 2, 4]) {
      if ((buttons & bit) && !(mouseHeld & bit)) press(MOUSE_SOURCES[bit], bit);
      if (!(buttons & bit) && (mouseHeld & bit)) release(MOUSE_SOURCES[bit]);
    }
    mouseHeld = buttons & 7;
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') return;  // the on-screen controls stand in for buttons there
    canvas.setPointerCapture(event.pointerId);
    mouseButtons(event.buttons);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (canvas.hasPointerCapture(event.pointerId)) mouseButtons(event.buttons);
  });
  canvas.addEventListener('pointerup', (event) => mouseButtons(event.buttons));
  canvas.addEventListener('lostpointercapture', () => mouseButtons(0));
  // The browser's own uses of the buttons stay away from the screen: menu, middle-click scrolling, pasting.
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('mousedown', (event) => { if (event.button === 1) event.preventDefault(); });
  canvas.addEventListener('auxclick', (event) => event.preventDefault());

  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey) return;
    if (event.altKey) {
      if (event.key === 'Enter') {
        event.preventDefault();
        toggleFullscreen();
      }
      return;
    }
    // Escape in fullscreen only leaves it, as the browser does.
    if (event.code === 'KeyQ' || (event.key === 'Escape' && !document.fullscreenElement)) {
      quit();
      return;
    }
    const button = KEY_BUTTONS[event.code];
    if (!button) return;
    event.preventDefault();
    press(FIRST_KEY_SOURCE + KEY_CODES.indexOf(event.code), button);
  });
  window.addEventListener('keyup', (event) => {
    if (KEY_BUTTONS[event.code]) release(FIRST_KEY_SOURCE + KEY_CODES.indexOf(event.code));
  });
  // Keys count only while the page has the keyboard.
  window.addEventListener('blur', () => {
    if (module) module._picturegen_release_all(KEY_SOURCES_MASK);
  });

  document.querySelectorAll('#controls [data-button]').forEach((control, index) => {
    const source = FIRST_CONTROL_SOURCE + index, button = Number(control.dataset.button);
    const up = () => {
      release(source);
      control.classList.remove('held');
    };
    control.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      control.setPointerCapture(event.pointerId);
      control.classList.add('held');
      press(source, button);
    });
    control.addEventListener('pointerup', up);
    control.addEventListener('pointercancel', up);
    control.addEventListener('lostpointercapture', up);
    control.addEventListener('contextmenu', (event) => event.preventDefault());
    // From the keyboard (Enter or Space on the focused control): a click, which counts once.
    control.addEventListener('click', (event) => {
      if (event.detail !== 0) return;
      press(source, button);
      release(source);
    });
  });
  document.querySelector('#controls [data-end]').addEventListener('click', quit);
  document.addEventListener('touchstart', () => body.classList.add('touched'), { once: true, passive: true });

  // ---- The screen's size: the largest 4:3 box the stage holds, black bars around it ----

  function fit() {
    const width = stage.clientWidth, height = stage.clientHeight;
    const boxWidth = Math.max(4, Math.floor(Math.min(width, (height * 4) / 3) / 4) * 4);
    const boxHeight = (boxWidth * 3) / 4;
    box.style.width = boxWidth + 'px';
    box.style.height = boxHeight + 'px';
    box.style.left = Math.floor((width - boxWidth) / 2) + 'px';
    box.style.top = Math.floor((height - boxHeight) / 2) + 'px';
    box.style.setProperty('--box-height', boxHeight + 'px');
  }
  new ResizeObserver(fit).observe(stage);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch((error) => showProblem('no fullscreen: ' + error.message));
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);

  // ---- Start ----

  createPicturegen({
    page: pageHandlers,
    print: showConsole,
    printErr: (line) => {
      console.warn(line);
      showProblem(line);
    },
  }).then((loaded) => {
    module = loaded;
    addressOptions = module.UTF8ToString(module._picturegen_address_options()).split('\n').filter(Boolean);
    const settings = settingsFrom(location.search);
    const query = new URLSearchParams(location.search);
    if (!query.has('program')) {
      query.set('program', settings.program);
      history.replaceState(null, '', '?' + query.toString());
    }
    start(settings);
  }, (error) => {
    body.dataset.state = 'problem';
    showProblem('The page could not start its PC: ' + error);
  });
})();
