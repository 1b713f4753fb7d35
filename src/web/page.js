// The page's script: starts the model PC (createFlumox, above), draws its pictures on the
// canvas, paces it with the browser's clock and turns the keyboard into the PC's scan codes.
//
// The intro plays with art and words of one's own when the address gives them: in its
// fragment as the studio shares them, or as ?art=URL&message=TEXT&credits=URL (and art-row,
// art-width, message-row as the player's options), files of the page's own site or of one that allows it
// (CORS). A bad one is told on the page instead.
//
// With ?test the intro runs flat out in virtual time, as the recorder does (key-at and
// break-at as its options; key-at defaults to 4 s; refresh=RATE makes the pictures the
// frames resampled to RATE, as --fps does), and window.flumox keeps the canvas
// pictures listed in capture=N,N,... as read back from the canvas.

// KeyboardEvent.code to the PC keyboard's scan code; 0x100 marks the grey keys, which send
// the E0h prefix first.
const kScanCodes = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0a, Digit0: 0x0b, Minus: 0x0c,
  Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a,
  BracketRight: 0x1b, Enter: 0x1c, ControlLeft: 0x1d, KeyA: 0x1e, KeyS: 0x1f, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2a, Backslash: 0x2b, KeyZ: 0x2c, KeyX: 0x2d,
  KeyC: 0x2e, KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
  Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
  CapsLock: 0x3a, F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41,
  F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
  Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c,
  Numpad6: 0x4d, NumpadAdd: 0x4e, Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51,
  Numpad0: 0x52, NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
  NumpadEnter: 0x11c, ControlRight: 0x11d, NumpadDivide: 0x135, AltRight: 0x138,
  Home: 0x147, ArrowUp: 0x148, PageUp: 0x149, ArrowLeft: 0x14b, ArrowRight: 0x14d,
  End: 0x14f, ArrowDown: 0x150, PageDown: 0x151, Insert: 0x152, Delete: 0x153,
};

const kWidth = 720;
const kHeight = 400;

const params = new URLSearchParams(location.search);
const testing = params.has('test');
// A time in the query takes the player's rule for --key-at and --break-at: a decimal
// number of seconds from 0 to a billion. Anything else is named on the page, and the intro
// does not start.
const kLongestSeconds = 1e9;
const queryProblems = [];
function timeParam(name, fallback) {
  if (!params.has(name)) return fallback;
  const text = params.get(name);
  const seconds = /^(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text) ? Number(text) : NaN;
  if (seconds >= 0 && seconds <= kLongestSeconds) return seconds;
  queryProblems.push(`${name}=${text} is not a time from 0 to ${kLongestSeconds} seconds`);
  return fallback;
}
const testTimes = [timeParam('key-at', 4), timeParam('break-at', -1)];
// A refresh rate in the query takes the player's rule for --fps, whose bounds the module
// gives once it is loaded; without one, the pictures are the display frames (0).
function rateParam(name) {
  if (!params.has(name)) return 0;
  const text = params.get(name);
  const rate = /^(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text) ? Number(text) : NaN;
  const [lowest, highest] = [wasm._flumox_lowest_rate(), wasm._flumox_highest_rate()];
  if (rate >= lowest && rate <= highest) return rate;
  queryProblems.push(`${name}=${text} is not a frame rate from ${lowest} to ${highest} a second`);
  return 0;
}
const wanted = new Set((params.get('capture') || '').split(',').filter(Boolean).map(Number));

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const bar = document.getElementById('bar');
const heading = document.getElementById('heading');
const ending = document.getElementById('ending');
const problem = document.getElementById('problem');
const exitCode = document.getElementById('exit-code');

// What tests, benchmarks and the curious can read: how many pictures are finished, when the
// first was drawn (performance.now(), counted from the navigation), the captured pictures,
// the screen's text, the exit code once the run has ended, and what was wrong with the art
// or the words of one's own.
const state = {
  pictures: 0,
  firstDrawnAt: null,
  captured: {},
  exitCode: null,
  problem: null,
  blending: true,
  // How many runs have started, and whether the intro stands still at its main display,
  // waiting for the play button.
  runs: 0,
  holding: false,
  screenText: () => '',
  // For the studio: plays another loader's blocks in place (see playOwnIntro).
  playOwnIntro: null,
};
window.flumox = state;

// The WebAssembly module, once loaded, and the refresh rate the query gives.
let wasm = null;
let testRate = 0;
let running = false;

// Draws the picture at `picture` in the module's memory (by default the latest frame's).
function draw(picture = wasm._flumox_picture()) {
  const pixels = new Uint8ClampedArray(wasm.HEAPU8.buffer, picture, kWidth * kHeight * 4);
  context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  if (state.firstDrawnAt === null) state.firstDrawnAt = performance.now();
}

// Whether each of the browser's refreshes shows the display's light over its time, as the
// window does on a display of another rate than the PC's 70 Hz, or the latest frame (with
// blend=0 in the address, or the "blend" switch).
const blendSwitch = document.getElementById('blend');
function setBlending(on) {
  state.blending = on;
  blendSwitch.textContent = on ? 'blend on' : 'blend off';
  blendSwitch.setAttribute('aria-pressed', String(on));
}
setBlending(params.get('blend') !== '0');

// The time between the browser's refreshes, as the median of the latest (a pause longer than
// a tenth of a second is no refresh).
const refreshTimes = [];
let lastRefresh = null;
function refreshInterval(timestamp) {
  if (lastRefresh !== null && timestamp - lastRefresh < 100) {
    refreshTimes.push(timestamp - lastRefresh);
    if (refreshTimes.length > 31) refreshTimes.shift();
  }
  lastRefresh = timestamp;
  if (refreshTimes.length < 5) return 0;
  return [...refreshTimes].sort((a, b) => a - b)[refreshTimes.length >> 1];
}

// At each refresh while the intro runs: the resampler's picture for the moment, or the
// latest frame when it changed, on a display of the PC's rate or without blending.
let latestChanged = false;
let refreshing = false;
function refresh(timestamp) {
  refreshing = false;
  const interval = refreshInterval(timestamp);
  const refreshed = state.blending ? wasm._flumox_refreshed_picture(interval) : 0;
  if (refreshed) {
    draw(refreshed);
  } else if (latestChanged) {
    draw();
  }
  latestChanged = false;
  if (running) requestRefresh();
}
function requestRefresh() {
  if (refreshing) return;
  refreshing = true;
  requestAnimationFrame(refresh);
}

// The model finished picture `index`. The display shows it at its next refresh.
function pictureReady(index, changed) {
  state.pictures = index + 1;
  if (wanted.has(index)) {
    draw();
    const bytes = context.getImageData(0, 0, kWidth, kHeight).data;
    state.captured[index] = bytes;
  } else if (changed) {
    latestChanged = true;
    requestRefresh();
  }
}

// A zero-delay turn of the event loop: setTimeout would wait at least 4 ms once nested.
const channel = new MessageChannel();
let wake = null;
channel.port1.onmessage = () => wake();

// Wakes the wait under way at once, when a run is stopped.
let wakeWaiting = null;

function waitUntil(due) {
  return new Promise((resolve) => {
    let done = false;
    let timer = null;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      wakeWaiting = null;
      resolve();
    };
    wakeWaiting = finish;
    const resume = (inEventLoop) => {
      if (done) return;
      if (document.hidden) {
        // No frames run while the page is hidden; the model picks up where it was.
        document.addEventListener('visibilitychange', () => resume(true), { once: true });
      } else if (due - performance.now() > 1) {
        timer = setTimeout(() => resume(true), due - performance.now());
      } else if (inEventLoop) {
        finish();
      } else {
        // The moment is already due, but the browser still gets its turn to draw and take
        // input.
        wake = finish;
        channel.port2.postMessage(null);
      }
    };
    resume(false);
  });
}

// With reduced motion asked for, the intro stands still at the main display's first picture
// until the play button is pressed.
const playButton = document.getElementById('play');
function waitForPlay() {
  // The still is drawn now rather than at the next refresh, so that whoever sees the page
  // holding also sees the picture it holds.
  draw();
  latestChanged = false;
  state.holding = true;
  playButton.hidden = false;
  return new Promise((resolve) => {
    wakeWaiting = () => {
      wakeWaiting = null;
      state.holding = false;
      playButton.hidden = true;
      resolve();
    };
  });
}

// The scan codes of the keys down on the picture, so that they can be let go when it loses
// the focus: the model would otherwise hold them down for good.
const keysDown = new Set();
function sendKey(code, down) {
  if (down) {
    keysDown.add(code);
  } else if (!keysDown.delete(code)) {
    return;
  }
  wasm._flumox_key(code, down ? 1 : 0);
}
function letKeysGo() {
  for (const code of keysDown) wasm._flumox_key(code, 0);
  keysDown.clear();
}

// The keys reach the PC only while the picture has the focus. Tab is the browser's, so that
// a keyboard moves on from the picture, in a frame as on a page of its own.
function keyEvent(event, down) {
  if (!running || state.holding || event.code === 'Tab') return;
  if (down && event.ctrlKey && (event.code === 'Pause' || event.code === 'KeyC')) {
    // Ctrl-Break breaks the intro off, as in the window player. Ctrl-C does the same,
    // because DOS takes it as a break too.
    if (!event.repeat) wasm._flumox_break();
    event.preventDefault();
    return;
  }
  const code = kScanCodes[event.code];
  if (code === undefined) return;
  sendKey(code, down);
  // The browser keeps its own shortcuts and function keys.
  if (!(event.ctrlKey || event.altKey || event.metaKey || /^F\d+$/.test(event.code))) {
    event.preventDefault();
  }
}

// A tap or a click on the picture is the space bar, held as long as the finger or the button,
// so that a touch screen ends the show as a keyboard does.
const kTapScanCode = kScanCodes.Space;
function tapEvent(event, down) {
  if (!running || state.holding || !event.isPrimary || (down && event.button !== 0)) return;
  if (down) canvas.setPointerCapture(event.pointerId);
  sendKey(kTapScanCode, down);
}

function showEnding(shown) {
  ending.hidden = !shown;
}

// Where a run begins to be shown (flumox_play's start), and its answer for a run stopped.
const kStart = { beginning: 0, mainDisplay: 1, stillAtMainDisplay: 2 };
const kStopped = -2;
const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

// The loader the studio gives next, with what it plays, while the run under way stops.
let nextOwnIntro = null;

async function play(start = kStart.beginning) {
  if (running) return;
  showEnding(false);
  state.exitCode = null;
  // The test mode runs as the recorder does, from the beginning.
  const args = testing ? [0, ...testTimes, testRate, kStart.beginning] : [1, -1, -1, 0, start];
  if (testing && queryProblems.length > 0) {
    showProblem(queryProblems.join('; '));
    return;
  }
  running = true;
  state.runs += 1;
  const code = await wasm.ccall('flumox_play', 'number', Array(5).fill('number'), args,
                                { async: true });
  running = false;
  letKeysGo();
  if (code === kStopped) {
    // The stopped run's latest picture is not drawn: the picture stays as it is until the
    // next run shows its first.
    latestChanged = false;
    playNextOwnIntro();
    return;
  }
  if (code < 0) {
    showProblem('the times in the query cannot be run');
    return;
  }
  // The screen as the program left it shows whatever blending did before.
  latestChanged = true;
  requestRefresh();
  state.exitCode = code;
  exitCode.textContent = `exit code ${code}`;
  showEnding(true);
}

// Whether the address gives art or words of one's own.
const ownIntroGiven = location.hash.length > 1 ||
  ['art', 'message', 'credits', 'art-row', 'art-width', 'message-row'].some((name) => params.has(name));

// The inputs the address gives. The studio's preview is given its inputs by the studio
// itself, which holds them however long they are.
async function addressedInputs(ownIntro) {
  if (location.hash === '#studio-preview') {
    let studio = null;
    try {
      studio = parent === window ? null : parent.studio;
    } catch {
      // A page of another site holds the frame.
    }
    if (studio) return studio.previewed;
  }
  if (location.hash.length > 1) return ownIntro.decodeInputs(location.hash.slice(1));
  const fetched = (address) => ownIntro.downloadFile(new URL(address, location.href));
  // A row or a width takes the player's rule for --art-row, --art-width and --message-row.
  const row = (input, name) => {
    if (!params.has(name)) return null;
    const text = params.get(name);
    const given = ownIntro.rowOf(input, text);
    if (given === null) {
      const { first, last } = ownIntro.kRowRanges[input];
      throw new Error(`${name}=${text} is not ${ownIntro.kRowRanges[input].what} from ${first} `
                      + `to ${last}`);
    }
    return given;
  };
  const artRow = row('artRow', 'art-row');
  const artWidth = row('artWidth', 'art-width');
  const messageRow = row('messageRow', 'message-row');
  return {
    art: params.has('art') ? await fetched(params.get('art')) : null,
    message: params.get('message'),
    credits: params.has('credits') ? await fetched(params.get('credits')) : null,
    artRow,
    artWidth,
    messageRow,
  };
}

// Puts the blocks of one's own intro in place; returns false, with the problem on the page,
// when they cannot be made.
async function prepareOwnIntro() {
  if (!ownIntroGiven) return true;
  let made;
  try {
    let ownIntro;
    try {
      ownIntro = await import('./own_intro.js');
    } catch {
      throw new Error('the part of the page that reads art and words of one\'s own '
                      + '(own_intro.js) cannot be loaded; reload the page to try again');
    }
    const given = await addressedInputs(ownIntro);
    nameWhatPlays(given);
    made = await ownIntro.makeOwnIntro(given);
  } catch (error) {
    made = { error: { message: error.message } };
  }
  if (made.error) {
    showProblem(made.error.message);
    return false;
  }
  wasm.HEAPU8.set(made.blocks, wasm._flumox_own_blocks(made.blocks.length));
  return true;
}

// The heading, the window's title and the picture's text alternative name what plays: the
// title given for one's own loader or its art's file name, and the message.
function nameWhatPlays(given) {
  const name = given.title || (given.art && given.art.name);
  if (name) {
    heading.textContent = name;
    document.title = `${name} \u2013 Flumox 96`;
  }
  const art = given.art ? `the art of ${given.art.name}` : 'the Flumox 96 logo';
  const message = given.message ? `the message \u201c${given.message}\u201d` : 'a message';
  canvas.setAttribute('aria-label', `A loader playing ${art} with colour bars running behind it `
    + `and ${message} scrolling across it; a key, a tap or a click ends it, and the credits `
    + 'roll in.');
}

// The studio's preview plays each new loader in place: the picture stays until the new one's
// first, which is its main display's (standing still, with reduced motion asked for), so
// that an edit neither goes to black nor fades in again.
function playOwnIntro(blocks, given) {
  nextOwnIntro = { blocks, given };
  state.pictures = 0;
  state.captured = {};
  state.exitCode = null;
  if (running) {
    wasm._flumox_stop();
    if (wakeWaiting) wakeWaiting();
  } else {
    playNextOwnIntro();
  }
}

function playNextOwnIntro() {
  const { blocks, given } = nextOwnIntro;
  nextOwnIntro = null;
  wasm.HEAPU8.set(blocks, wasm._flumox_own_blocks(blocks.length));
  nameWhatPlays(given);
  play(reducedMotion.matches ? kStart.stillAtMainDisplay : kStart.mainDisplay);
}

function showProblem(text) {
  state.problem = text;
  problem.textContent = text;
  problem.hidden = false;
}

function screenText() {
  const memory = wasm.HEAPU8.subarray(wasm._flumox_text_memory());
  let text = '';
  for (let row = 0; row < 25; ++row) {
    for (let column = 0; column < 80; ++column) {
      text += String.fromCharCode(memory[(row * 80 + column) * 2]);
    }
    text += '\n';
  }
  return text;
}

// Lays the picture out in whole device pixels, with the bar of the heading and the controls
// right below it, both as large as the window allows. A browser scales the canvas to a box
// that may begin or end inside a device pixel (at a device pixel ratio of 1.25, say), and
// then blends that pixel's column of the picture with the page. Browsers lay boxes out in
// fractions of a CSS pixel of their own (64ths, 60ths), so the box's edges go in steps of
// device pixels that are whole CSS pixels, which every browser lays out exactly.
function placeScreen() {
  const ratio = devicePixelRatio;
  let step = 1;
  while (step < 64 && Math.abs(step / ratio - Math.round(step / ratio)) > 1e-6) step += 1;
  const snap = (devicePixels) => Math.floor(devicePixels / step) * step;
  const width = innerWidth * ratio;
  const height = innerHeight * ratio;
  const place = (box, devicePixels) => {
    for (const [property, value] of Object.entries(devicePixels)) box.style[property] = `${value / ratio}px`;
  };
  // The bar wraps on a narrow picture and so grows taller, which makes the picture smaller:
  // a few rounds find where both fit.
  let barHeight = 0;
  let shown = null;
  for (let round = 0; round < 4; ++round) {
    const shownWidth = snap(Math.min(width, ((height - barHeight) * 4) / 3));
    const shownHeight = snap(Math.min(height - barHeight, (width * 3) / 4));
    shown = { width: shownWidth, height: shownHeight };
    place(bar, { width: shownWidth });
    const measured = Math.ceil((bar.getBoundingClientRect().height * ratio) / step) * step;
    if (measured === barHeight) break;
    barHeight = measured;
  }
  const left = snap((width - shown.width) / 2);
  const top = Math.max(0, snap((height - shown.height - barHeight) / 2));
  place(canvas, { left, top, ...shown });
  place(bar, { left, top: top + shown.height });
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen();
  }
}

placeScreen();
addEventListener('resize', placeScreen);
canvas.addEventListener('keydown', (event) => keyEvent(event, true));
canvas.addEventListener('keyup', (event) => keyEvent(event, false));
canvas.addEventListener('blur', letKeysGo);
canvas.addEventListener('pointerdown', (event) => tapEvent(event, true));
canvas.addEventListener('pointerup', (event) => tapEvent(event, false));
canvas.addEventListener('pointercancel', (event) => tapEvent(event, false));
canvas.addEventListener('dblclick', toggleFullScreen);
// A page of its own gives the picture the keys at once; a frame waits until the picture is
// clicked or tabbed to, and takes no focus from the page around it.
if (window.top === window) canvas.focus({ preventScroll: true });
// A button clicked gives the keys back to the picture; one pressed from the keyboard keeps
// the focus, except "play again", which goes away as the intro starts.
const toggleBlending = () => setBlending(!state.blending);
for (const [id, action] of [['full-screen', toggleFullScreen], ['play-again', play],
                            ['blend', toggleBlending]]) {
  const button = document.getElementById(id);
  button.addEventListener('click', (event) => {
    action();
    if (event.detail > 0 || id === 'play-again') canvas.focus({ preventScroll: true });
  });
}

playButton.addEventListener('click', () => {
  if (wakeWaiting) wakeWaiting();
  canvas.focus({ preventScroll: true });
});

createFlumox({ pictureReady, waitUntil, waitForPlay }).then(async (module) => {
  wasm = module;
  testRate = rateParam('refresh');
  state.screenText = screenText;
  state.playOwnIntro = playOwnIntro;
  if (await prepareOwnIntro()) play(reducedMotion.matches ? kStart.stillAtMainDisplay : kStart.beginning);
}, () => showProblem('the player (flumox96.wasm) cannot be loaded; reload the page to try '
                     + 'again'));
