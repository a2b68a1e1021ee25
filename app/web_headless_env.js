// The web build's headless run sees node's environment (HOME, XDG_DATA_HOME, ZARNIK_ASSETS),
// as the native runner sees the shell's.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});

// A headless run is short-lived: V8's baseline compiler alone starts it at once, where its
// optimising tier would spend more time compiling in the background (and finishing that at
// exit) than a run of a few thousand frames gains from it (bench/README.md).
require('v8').setFlagsFromString('--liftoff-only');

// The code beside this file, read at once (the glue would otherwise ask node's fetch for a path).
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'zarnik_web_headless.wasm'));
