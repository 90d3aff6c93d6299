// The page's side of the calls in page_bridge.h: each hands its arguments to the page's own handlers, which
// page.js passes to the module as Module.page.
mergeInto(LibraryManager.library, {
  page_mode: function (mode) {
    Module['page'].mode(mode);
  },
  page_frame: function (rgba, width, height) {
    Module['page'].frame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  page_console: function (text, length) {
    Module['page'].console(UTF8ToString(text, length));
  },
  page_file: function (change, name, length) {
    Module['page'].file(change, UTF8ToString(name, length));
  },
  page_run_started: function (program, length, seed, folder, folderLength) {
    Module['page'].runStarted(UTF8ToString(program, length), seed >>> 0, UTF8ToString(folder, folderLength));
  },
  page_problem: function (text, length) {
    Module['page'].problem(UTF8ToString(text, length));
  },
  page_note: function (text, length) {
    Module['page'].note(UTF8ToString(text, length));
  },
  page_fine: function (change, path, length, number) {
    Module['page'].fine(change, UTF8ToString(path, length), number >>> 0);
  },
  page_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      setTimeout(wakeUp, milliseconds);
    });
  },
  // A message to itself comes back as soon as the browser has done what waited, without the delay that a
  // timer of zero gets once timers nest.
  page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (!Module['pageTurn']) {
        var channel = new MessageChannel();
        Module['pageTurn'] = { port: channel.port2, waiting: null };
        channel.port1.onmessage = function () {
          var resume = Module['pageTurn'].waiting;
          Module['pageTurn'].waiting = null;
          if (resume) resume();
        };
      }
      Module['pageTurn'].waiting = wakeUp;
      Module['pageTurn'].port.postMessage(0);
    });
  },
});
