// The web build's headless run sees node's environment (HOME, XDG_DATA_HOME, ZARNIK_ASSETS),
// as the native runner sees the shell's.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
