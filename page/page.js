// The page around the emulated PC: the program choice and the address, the canvas and its text screen, the
// mouse, keys and on-screen buttons, and the strip of saved pictures. The PC itself is picturegen.js.
'use strict';

(() => {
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
  let next = null;     // what to start once it has ended, or WELCOME for the programs' choice
  const WELCOME = 'welcome';
  let last = null;     // the settings of the last run, for running it again
  let text = '';
  let diskFolder = '';

  // ---- The address: which program, and the settings of its command line ----

  // The program table, as the module has it: each program's name and what it draws, in its order.
  let programs = [];
  // What "Run ..." offers in place of a program the address got wrong.
  const DEFAULT_PROGRAM = 'plasmagen';

  // The address's parts as bytes, as a form sends them: "+" a space, %XX any byte, even a NUL or one that
  // is not UTF-8, so that the program sees what a command line with the same bytes would give it. The module
  // reads them; the page keeps them to make links and to offer a run without the part at fault.
  function partsOf(search) {
    const parts = [];
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (part === '') continue;
      const equals = part.indexOf('=');
      const keyBytes = bytesOf(equals < 0 ? part : part.slice(0, equals));
      parts.push({ key: textOf(keyBytes), keyBytes, value: equals < 0 ? null : bytesOf(part.slice(equals + 1)) });
    }
    return parts;
  }

  function bytesOf(escaped) {
    const bytes = [];
    const text = escaped.replace(/\+/g, ' ');
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '%' && /^[0-9a-fA-F]{2}$/.test(text.slice(i + 1, i + 3))) {
        bytes.push(parseInt(text.slice(i + 1, i + 3), 16));
        i += 2;
      } else {
        bytes.push(...new TextEncoder().encode(text[i]));
      }
    }
    return new Uint8Array(bytes);
  }

  const textOf = (bytes) => new TextDecoder().decode(bytes);

  // The parts, and the program they name when it is one of the table's (the first, where they name two).
  function settingsFrom(search) {
    const parts = partsOf(search);
    const asked = parts.find((part) => part.key === 'program');
    const name = asked?.value ? textOf(asked.value) : null;
    return { parts, program: programs.some((program) => program.name === name) ? name : null };
  }

  const partBytes = ({ keyBytes, value }) => value === null ? keyBytes : new Uint8Array([...keyBytes, 0x3D, ...value]);

  function escaped(bytes) {
    return Array.from(bytes, (byte) => {
      const character = String.fromCharCode(byte);
      return /[A-Za-z0-9\-_.~*,]/.test(character) ? character : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
    }).join('');
  }

  function addressOf(settings, seed) {
    const parts = ['program=' + settings.program];
    if (seed !== undefined) parts.push('seed=' + seed);
    for (const { key, keyBytes, value } of settings.parts) {
      if (key !== 'program' && key !== 'seed') parts.push(escaped(keyBytes) + (value === null ? '' : '=' + escaped(value)));
    }
    return '?' + parts.join('&');
  }

  // The same settings without every part of one key, the one at fault; a program at fault gives way to the
  // program the address named first, or to the default one.
  function without(settings, key) {
    const parts = settings.parts.filter((part) => part.key !== key);
    return { parts, program: settings.program ?? DEFAULT_PROGRAM };
  }

  // The parts as the module takes them: each its length in four bytes, least significant first, then its
  // bytes, so that a part stays one whatever bytes it holds. They go into the module's own buffer, which
  // holds an address of any length.
  function partsInModule(parts) {
    const list = parts.map(partBytes);
    const bytes = new Uint8Array(list.reduce((total, part) => total + 4 + part.length, 0));
    const view = new DataView(bytes.buffer);
    let at = 0;
    for (const part of list) {
      view.setUint32(at, part.length, true);
      bytes.set(part, at + 4);
      at += 4 + part.length;
    }
    const pointer = module._picturegen_address_buffer(bytes.length);
    module.HEAPU8.set(bytes, pointer);
    return pointer;
  }

  // Control and formatting characters, a right-to-left override among them, shown as what they are.
  const visible = (text) => text.replace(/[\p{Cc}\p{Cf}\u2028\u2029]/gu,
    (character) => '\\u' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0'));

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

  // The bar keeps the last few lines: a run on a full disk says so for every picture it cannot keep.
  const PROBLEM_LINES = 4;
  let problemLines = [], problemsLeftOut = 0;
  function showProblem(message) {
    const problem = $('problem');
    if (problem.hidden) {
      problemLines = [];
      problemsLeftOut = 0;
    }
    for (const line of String(message).split('\n')) {
      problemLines.push(line);
      if (problemLines.length > PROBLEM_LINES) {
        problemLines.shift();
        ++problemsLeftOut;
      }
    }
    const before = problemsLeftOut ? [`(${problemsLeftOut} earlier line${problemsLeftOut === 1 ? '' : 's'} left out)`] : [];
    problem.replaceChildren(...[...before, ...problemLines].flatMap((line, index) => {
      const isolated = document.createElement('bdi');
      isolated.textContent = visible(line);
      return index ? ['\n', isolated] : [isolated];
    }));
    problem.hidden = false;
  }

  function hideProblem() {
    $('problem').hidden = true;
  }

  function runStarted(program, seed, folder) {
    performance.mark('picturegen:started:' + program);
    body.dataset.seed = String(seed);
    $('seed').textContent = String(seed);
    $('repeat').href = addressOf(running, seed);
    document.title = program + ' · picturegen';
    running.folder = folder;
    running.seed = seed;
  }

  // ---- The strip: the pictures kept on the page's disk, newest run first ----

  const strip = $('files');
  const shown = new Map();  // path on the page's disk -> its item in the strip
  const THUMBNAIL_WIDTH = 160;
  let diskBytes = 0;        // the page's disk, in all
  let keptBytes = 0;        // what its complete pictures take

  // The group of the run in progress, made when it keeps its first picture.
  function runGroup() {
    if (running.group) return running.group;
    const group = document.createElement('section');
    group.className = 'run';
    group.dataset.folder = running.folder;
    const heading = document.createElement('h3');
    heading.textContent = running.program + ' · seed ' + running.seed;
    group.append(heading, document.createElement('ol'));
    strip.prepend(group);
    running.group = group;
    return group;
  }

  function fileChanged(change, name) {
    if (!running || !running.folder) return;
    const path = running.folder + '/' + name;
    if (change === FILE_CREATED) return fileCreated(path, name);
    const item = shown.get(path);
    if (change === FILE_DELETED) {
      if (item) forget(path, item);
      return;
    }
    // Read once the program gives the page its turn: landgen closes a landscape it was interrupted in and
    // deletes it at once, and such a file is never shown.
    if (change === FILE_COMPLETED && item) {
      performance.mark('picturegen:saved:' + name);  // every byte is on the emulated disk
      queueMicrotask(() => {
        if (shown.get(path) === item) fileCompleted(item, path, name);
      });
    }
  }

  function fileCreated(path, name) {
    const item = document.createElement('li');
    item.dataset.name = name;
    item.dataset.state = 'in-progress';
    const drawing = document.createElement('div');
    drawing.className = 'drawing';
    drawing.textContent = 'in progress';
    const label = document.createElement('span');
    label.textContent = name;
    item.append(drawing, label);
    const old = shown.get(path);
    if (old) forget(path, old);
    shown.set(path, item);
    runGroup().querySelector('ol').prepend(item);
    stripChanged();
  }

  function forget(path, item) {
    if (fineOffered.has(path)) module._picturegen_fine_forget(fineOffered.get(path));
    fineOffered.delete(path);
    if (item.dataset.bytes) keptBytes -= Number(item.dataset.bytes);
    const preview = item.querySelector('canvas');
    if (preview) previews.unobserve(preview);
    const group = item.closest('section.run');
    item.remove();
    shown.delete(path);
    if (group && !group.querySelector('li') && group !== running?.group) group.remove();
    stripChanged();
  }

  // A kept picture's item, made at once and cheaply: its thumbnail is drawn once it is in view, and its
  // digest when the page is idle, so that neither delays the program, which goes on drawing meanwhile.
  function fileCompleted(item, path, name) {
    let bytes;
    try {
      bytes = module.FS.stat(path).size;
    } catch (error) {
      showProblem('cannot read ' + name + ': ' + error);
      return;
    }
    const link = document.createElement('a');
    link.href = '#';
    link.download = name;
    link.textContent = name;
    link.title = 'Download ' + name + ', the exact picture';
    link.addEventListener('click', (event) => {
      event.preventDefault();
      offer(new Blob([module.FS.readFile(path)], { type: 'image/bmp' }), name);
    });
    const png = document.createElement('a');
    png.href = '#';
    png.className = 'png';
    png.textContent = 'PNG';
    png.title = 'Download it as a PNG: the same pixels, a smaller file';
    png.addEventListener('click', (event) => {
      event.preventDefault();
      pngOf(module.FS.readFile(path)).then((blob) => offer(blob, name.replace(/\.BMP$/i, '') + '.PNG'));
    });
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = (bytes / 1024).toFixed(0) + ' KiB';
    // The other forms of the same picture, on one line.
    const forms = document.createElement('span');
    forms.className = 'forms';
    forms.append(png);
    const preview = document.createElement('canvas');
    preview.setAttribute('role', 'img');
    preview.setAttribute('aria-label', name);
    item.replaceChildren(preview, link, forms, size);
    item.dataset.path = path;
    item.dataset.bytes = String(bytes);
    item.dataset.state = 'complete';
    showFineLink(item, path, name);
    keptBytes += bytes;
    stripChanged();
    previews.observe(preview);
    requestIdleCallback(() => {
      const kept = fileBytes(path);
      if (kept && shown.get(path) === item) {
        digest(kept).then((hex) => {
          if (hex) link.dataset.sha256 = hex;
        });
      }
    }, { timeout: IDLE_WAIT });
  }

  // How long a kept picture's digest waits for the page to be idle, at most.
  const IDLE_WAIT = 2000;

  // Thumbnails drawn as they come into view, from the picture where it lies on the page's disk.
  const previews = new IntersectionObserver((entries) => {
    for (const { target, isIntersecting } of entries) {
      if (!isIntersecting) continue;
      previews.unobserve(target);
      const bytes = fileBytes(target.closest('li')?.dataset.path ?? '');
      if (!bytes) continue;
      const image = pixelsOf(bytes, THUMBNAIL_WIDTH);
      target.width = image.width;
      target.height = image.height;
      target.getContext('2d').putImageData(image, 0, 0);
    }
  });

  // A picture file's pixels, every step-th column and row, read from its header's shape: bottom-up rows of
  // blue, green and red, each row padded to four bytes.
  function pixelsOf(bytes, width) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const start = view.getUint32(10, true), fullWidth = view.getInt32(18, true), fullHeight = view.getInt32(22, true);
    const rowBytes = Math.ceil((fullWidth * 3) / 4) * 4;
    width = Math.min(width ?? fullWidth, fullWidth);
    const height = Math.max(1, Math.round((fullHeight * width) / fullWidth));
    const image = new ImageData(width, height);
    for (let y = 0; y < height; ++y) {
      const row = start + (fullHeight - 1 - Math.floor((y * fullHeight) / height)) * rowBytes;
      for (let x = 0; x < width; ++x) {
        const at = row + Math.floor((x * fullWidth) / width) * 3, out = (y * width + x) * 4;
        image.data[out] = bytes[at + 2];
        image.data[out + 1] = bytes[at + 1];
        image.data[out + 2] = bytes[at];
        image.data[out + 3] = 255;
      }
    }
    return image;
  }

  // PNG keeps every pixel of an opaque picture as it is.
  function pngOf(bytes) {
    const image = pixelsOf(bytes);
    const whole = document.createElement('canvas');
    whole.width = image.width;
    whole.height = image.height;
    whole.getContext('2d').putImageData(image, 0, 0);
    return new Promise((resolve) => whole.toBlob(resolve, 'image/png'));
  }

  // ---- Each kept picture at 4x: the program's own rows, computed four times finer when asked for ----

  // The kept pictures the module offers finer (the newest few): path -> the offer's number. Only numbers pass
  // to the module, by direct calls: a call that takes a text (ccall) while the program waits for its turn would
  // be taken for the program's own, whose end would then never be heard.
  const fineOffered = new Map();
  const FINE_SCALE = 4;
  let fineKept = 0;  // how many of the newest kept pictures the module offers finer
  const FINE_BAND_BYTES = 1 << 20;  // computed between the program's turns, a megabyte of rows at a time
  let fineQueue = Promise.resolve();  // one at a time: each holds its whole picture in a canvas

  function fineChanged(change, path, number) {
    const item = shown.get(path);
    if (change) {
      fineOffered.set(path, number);
    } else if (fineOffered.get(path) === number) {
      fineOffered.delete(path);
      if (item) item.dataset.fine = 'given-up';
    }
    if (item && item.dataset.state === 'complete') showFineLink(item, path, item.dataset.name);
  }

  function showFineLink(item, path, name) {
    const present = item.querySelector('a.fine');
    if (!fineOffered.has(path)) {
      present?.remove();
      if (item.dataset.fine === 'given-up' && !item.querySelector('.fine-gone')) {
        const gone = document.createElement('span');
        gone.className = 'fine-gone';
        gone.textContent = `no ${FINE_SCALE}×: the page keeps it for its newest ${fineKept} pictures only`;
        item.querySelector('.forms').append(gone);
      }
      return;
    }
    if (present) return;
    const fine = document.createElement('a');
    fine.href = '#';
    fine.className = 'fine';
    fine.textContent = FINE_SCALE + '×';
    fine.title = `Download it at ${FINE_SCALE}×: the same picture computed ${FINE_SCALE} times finer, as a PNG`;
    fine.addEventListener('click', (event) => {
      event.preventDefault();
      if (fine.dataset.state) return;
      fine.dataset.state = 'waiting';
      fineQueue = fineQueue.then(() => downloadFine(fine, path, name));
    });
    item.querySelector('.forms').append(fine);
  }

  // The page's next turn: a message to itself comes back as soon as the browser has done what waited, without
  // the four milliseconds that nested timers of zero wait.
  const turns = new MessageChannel();
  const turnsWaiting = [];
  turns.port1.onmessage = () => turnsWaiting.shift()?.();
  const nextTurn = () => new Promise((resolve) => {
    turnsWaiting.push(resolve);
    turns.port2.postMessage(0);
  });

  async function downloadFine(link, path, name) {
    // Its extension in the kept picture's case, as the programs name it: MEGABCDE.BMP gives MEGABCDE@4x.PNG.
    const extension = /\.[^.a-z]+$/.test(name) ? 'PNG' : 'png';
    const fineName = name.replace(/\.[^.]*$/, '') + '@' + FINE_SCALE + 'x.' + extension;
    performance.mark('picturegen:asked:' + fineName);
    try {
      if (!fineOffered.has(path) || !module._picturegen_fine_begin(fineOffered.get(path))) {
        showProblem(`${fineName}: the picture is no longer offered at ${FINE_SCALE}×`);
        return;
      }
      let canvas;
      try {
        const width = module._picturegen_fine_width(), height = module._picturegen_fine_height();
        canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext('2d', { alpha: false });
        const band = Math.max(1, Math.floor(FINE_BAND_BYTES / (4 * width)));
        for (let y = 0; y < height; y += band) {
          const count = Math.min(band, height - y);
          const at = module._picturegen_fine_rows(y, count);
          if (!at) throw new Error('its rows could not be computed');
          context.putImageData(new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, at, 4 * width * count),
                                             width, count), 0, y);
          link.textContent = `${FINE_SCALE}× ${Math.floor(((y + count) * 100) / height)}%`;
          await nextTurn();  // the program and the page go on meanwhile
        }
      } finally {
        module._picturegen_fine_end();
      }
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      if (!blob) throw new Error('the browser could not make the PNG');
      performance.mark('picturegen:fine:' + fineName);  // computed and encoded
      offer(blob, fineName);
    } catch (error) {
      showProblem(`${fineName} failed: ${error.message || error}`);
    } finally {
      link.textContent = FINE_SCALE + '×';
      delete link.dataset.state;
    }
  }

  // Hands a file to the browser's downloads.
  function offer(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function digest(bytes) {
    if (!globalThis.crypto || !crypto.subtle) return null;  // only in a secure context: https or this machine
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  const MIB = 1024 * 1024;
  const sizeText = (bytes) => bytes === 0 ? '0' : bytes < MIB ? Math.ceil(bytes / 1024) + ' KiB'
    : (bytes / MIB).toFixed(bytes < 10 * MIB ? 1 : 0) + ' MiB';

  function stripChanged() {
    $('strip-empty').hidden = shown.size > 0;
    const complete = [...shown.values()].filter((item) => item.dataset.state === 'complete').length;
    $('disk-text').textContent = `${sizeText(keptBytes)} of ${sizeText(diskBytes)}`;
    $('disk-meter').value = diskBytes ? keptBytes / diskBytes : 0;
    $('disk').dataset.bytes = String(keptBytes);
    $('download-all').disabled = complete === 0 || zipping;
    $('clear').disabled = complete === 0;
  }

  // Every complete picture, in one ZIP with a folder for each run, deflated at fflate's fastest level
  // (landscapes shrink to a sixth with it; plasmagen's pictures, which deflate cannot shrink, go in as stored
  // blocks). The ZIP is written a picture at a time, each read where it lies on the page's disk, and goes into
  // the browser's own storage a few megabytes at a time, which may keep it on disk: the page holds no second
  // copy of its disk while it writes one.
  const ZIP_PART_BYTES = 2 * 1024 * 1024;
  const ZIP_PIECE_BYTES = 1024 * 1024;  // deflated between the page's other work
  let zipping = false;

  // A file's bytes on the page's disk, as they lie there, without a copy; null once it is gone.
  function fileBytes(path) {
    try {
      const { node } = module.FS.lookupPath(path);
      return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
    } catch {
      return null;
    }
  }

  async function downloadAll() {
    const items = [...shown.values()].filter((item) => item.dataset.state === 'complete').reverse();
    if (!items.length || zipping) return;
    zipping = true;
    stripChanged();
    const button = $('download-all');
    const written = [];
    let pending = [], pendingBytes = 0, failure = null;
    try {
      const zip = new fflate.Zip((error, chunk, final) => {
        if (error) {
          failure = error;
          return;
        }
        pending.push(chunk);
        pendingBytes += chunk.length;
        if (pendingBytes >= ZIP_PART_BYTES || final) {
          written.push(new Blob(pending));
          pending = [];
          pendingBytes = 0;
        }
      });
      let done = 0;
      for (const item of items) {
        const path = item.dataset.path, bytes = fileBytes(path);
        if (!bytes) continue;  // cleared meanwhile
        const entry = new fflate.ZipDeflate(path.slice(diskFolder.length + 1), { level: 1 });
        zip.add(entry);
        let at = 0;
        do {
          const end = Math.min(bytes.length, at + ZIP_PIECE_BYTES);
          entry.push(bytes.subarray(at, end), end === bytes.length);
          at = end;
          if (failure) throw failure;
          await nextTurn();
        } while (at < bytes.length);
        button.textContent = `Zipping ${++done} of ${items.length}…`;
      }
      zip.end();
      if (failure) throw failure;
      offer(new Blob(written, { type: 'application/zip' }), 'picturegen-pictures.zip');
    } catch (error) {
      showProblem('Download all failed: ' + error);
    } finally {
      zipping = false;
      button.textContent = 'Download all';
      stripChanged();
    }
  }

  // Deletes every complete picture from the page's disk and the strip, to make room.
  function clearAll() {
    for (const [path, item] of [...shown]) {
      if (item.dataset.state !== 'complete') continue;
      try {
        module.FS.unlink(path);
      } catch {
        // already gone
      }
      forget(path, item);
    }
    for (const group of [...strip.querySelectorAll('section.run')]) {
      if (!group.querySelector('li') && group !== running?.group) group.remove();
    }
  }

  $('download-all').addEventListener('click', downloadAll);
  $('clear').addEventListener('click', clearAll);

  let note = null;  // how the run ended when that was no fault

  const pageHandlers = {
    mode: (mode) => {
      body.dataset.mode = MODES[mode] || 'other';
      const columns = body.dataset.mode === 'indexed' ? 320 : 640;
      if (columns !== sourceWidth) {
        sourceWidth = columns;
        fit();
      }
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
    note: (line) => { note = line; },
    fine: fineChanged,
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
    running = { ...settings };
    last = settings;
    note = null;
    markProgram(settings.program);
    blankScreen();
    $('ended').hidden = true;
    $('welcome').hidden = true;
    hideProblem();
    body.dataset.program = settings.program ?? '';
    body.dataset.state = 'running';
    let code;
    try {
      code = await module.ccall('picturegen_run', 'number', ['number', 'number'],
                                [partsInModule(settings.parts), settings.parts.length], { async: true });
    } catch (error) {
      showProblem((settings.program ?? 'the program') + ' stopped: ' + error);
      code = -1;
    }
    const fault = module._picturegen_address_fault();
    const group = running.group;
    running = null;
    if (group && !group.querySelector('li')) group.remove();
    if (next) {
      const following = next;
      next = null;
      if (following === WELCOME) welcome();
      else start(following);
      return;
    }
    ended(settings, code, fault);
  }

  // fault: the address's part the module refused, or its number of parts where the program is missing.
  function ended(settings, code, fault) {
    const program = settings.program;
    body.dataset.exitCode = String(code);
    const again = $('again');
    again.textContent = 'Run again';
    again.onclick = () => start(last);
    if (code === 2 && !$('problem').hidden) {
      body.dataset.state = 'problem';
      $('ended-text').textContent = program ? program + ' did not start.' : 'Nothing was started.';
      // Run again offers the run without the part at fault, rather than the same refusal again.
      if (fault >= 0) {
        const key = fault < settings.parts.length ? settings.parts[fault].key : 'program';
        const fixed = without(settings, key);
        if (key === 'program') {
          again.textContent = 'Run ' + fixed.program;
        } else {
          const named = document.createElement('bdi');
          named.textContent = visible(key);
          named.title = named.textContent;
          again.replaceChildren('Run without ', named);
        }
        again.onclick = () => choose(addressOf(fixed));
      }
    } else {
      body.dataset.state = 'ended';
      $('ended-text').textContent = program + (code === 0 ? ' has ended.' : ' has ended with code ' + code + '.');
      if (note) $('ended-text').textContent += ' ' + note[0].toUpperCase() + note.slice(1) + '.';
    }
    body.dataset.mode = 'text';
    $('ended').hidden = false;
    again.focus({ preventScroll: true });
  }

  function choose(address) {
    history.pushState(null, '', address);
    start(settingsFrom(location.search));
  }

  function programLink(name, summary) {
    const link = document.createElement('a');
    link.href = '?program=' + name;
    link.dataset.program = name;
    link.title = summary[0].toUpperCase() + summary.slice(1);
    const named = document.createElement('span');
    named.className = 'name';
    named.textContent = name;
    const told = document.createElement('span');
    told.className = 'summary';
    told.textContent = summary;
    link.append(named, ' ', told);
    link.addEventListener('click', (event) => {
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
      event.preventDefault();
      // The pace chosen stays with the program chosen next.
      const pace = last?.parts.find((part) => part.key === 'rows-per-second' && part.value !== null);
      choose('?program=' + name + (pace ? '&rows-per-second=' + escaped(pace.value) : ''));
    });
    return link;
  }

  // The programs, from the module's table: in the page's row of programs, and as the choice a bare address
  // shows.
  function showPrograms() {
    const table = module.UTF8ToString(module._picturegen_programs());
    programs = table.split('\n').filter(Boolean).map((line) => {
      const tab = line.indexOf('\t');
      return { name: line.slice(0, tab), summary: line.slice(tab + 1) };
    });
    $('programs').replaceChildren(...programs.map(({ name, summary }) => programLink(name, summary)));
    $('program-list').replaceChildren(...programs.map(({ name, summary }) => {
      const item = document.createElement('li');
      item.append(programLink(name, summary));
      return item;
    }));
  }

  function welcome() {
    body.dataset.state = 'choose';
    body.dataset.mode = 'text';
    $('ended').hidden = true;
    $('welcome').hidden = false;
    document.title = 'picturegen';
  }
  // A bare address offers the programs, once the one running has ended.
  function startFromAddress() {
    if (location.search.replace(/^\?/, '') !== '') return start(settingsFrom(location.search));
    if (!running) return welcome();
    next = WELCOME;
    module._picturegen_quit();
  }
  window.addEventListener('popstate', startFromAddress);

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

  // A whole number of device pixels for each of the picture's columns where that leaves at least this much
  // of the largest box: columns of one and two device pixels side by side show on fine textures.
  const WHOLE_SCALE_AT_LEAST = 0.75;
  let sourceWidth = 640;  // the columns of what the screen shows: 640, or 320 in the indexed mode

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(stage.clientWidth * ratio), height = Math.round(stage.clientHeight * ratio);
    const largest = Math.max(4, Math.floor(Math.min(width, (height * 4) / 3) / 4) * 4);
    const whole = Math.floor(largest / sourceWidth) * sourceWidth;
    const boxWidth = whole >= largest * WHOLE_SCALE_AT_LEAST ? whole : largest;
    const boxHeight = (boxWidth * 3) / 4;
    box.style.width = boxWidth / ratio + 'px';
    box.style.height = boxHeight / ratio + 'px';
    box.style.left = Math.floor((width - boxWidth) / 2) / ratio + 'px';
    box.style.top = Math.floor((height - boxHeight) / 2) / ratio + 'px';
    box.dataset.scale = String(boxWidth / sourceWidth);
  }
  new ResizeObserver(fit).observe(stage);
  matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', fit, { once: true });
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
    diskBytes = module._picturegen_disk_bytes();
    diskFolder = module.UTF8ToString(module._picturegen_disk_folder());
    fineKept = module._picturegen_fine_kept();
    stripChanged();
    showPrograms();
    startFromAddress();
  }, (error) => {
    body.dataset.state = 'problem';
    showProblem('The page could not start its PC: ' + error);
  });
})();
