// The studio: one's own loader made from a screen of art and some words, previewed by the
// player page (index.html) in a frame, taken away as a DOS program or as the recorder's GIF
// of it, and shared as a link that holds it all.
//
// Its address's query goes to the preview as it is, so ?test runs the preview as the
// player page's test mode does. window.studio tells tests and the curious what was made.

import {
  artView, decodeInputs, encodeInputs, fileBytes, kInputs, kRowRanges, makeOwnIntro, recordGif,
  rowOf,
} from './own_intro.js';

const element = (id) => document.getElementById(id);
const textFields = ['message', 'credits', 'title', 'author', 'group'];
const rowFields = { artRow: 'art-row', artWidth: 'art-width', messageRow: 'message-row' };
const rowNames = { artRow: 'First row shown', artWidth: 'Width in cells', messageRow: 'Message row' };

// The longest address every browser opens: Firefox refuses longer ones, in its address bar
// and its history alike.
const kLongestLink = 1 << 20;
const kTooLong = 'too long to share as a link; download the program or the GIF';

// The studio's state: the art chosen, the link and program made from the inputs last, and
// the inputs the preview plays (the player page in the frame reads them here).
const studio = {
  art: null,
  made: 0,
  busy: false,
  link: null,
  programName: 'FLUMOX.COM',
  program: null,
  gifs: 0,
  problems: {},
  // The facts of the problems the own-intro module found, by field.
  facts: {},
  warnings: [],
  warningFacts: [],
  // The blocks the preview plays.
  previewBlocks: null,
  previewed: null,
  // Until the user changes something, the address stays as it was opened, so that a link
  // that cannot be read is still there to be looked at or sent back.
  keepAddress: false,
};
window.studio = studio;

// The inputs as the fields give them, or the problems of the fields that give none. A text
// field left empty keeps the intro's own words.
function inputs() {
  const values = { art: studio.art };
  const problems = {};
  for (const field of textFields) {
    const value = element(field).value;
    values[field] = value === '' ? null : value;
  }
  for (const [input, field] of Object.entries(rowFields)) {
    const text = element(field).value;
    values[input] = text === '' ? null : rowOf(input, text);
    if (text !== '' && values[input] === null) {
      const { first, last } = kRowRanges[input];
      problems[field] = `${rowNames[input]}: ${JSON.stringify(text)} is not ${kRowRanges[input].what} `
        + `from ${first} to ${last}`;
    }
  }
  // flumox96 takes --art-row and --art-width only with --art.
  for (const input of ['artRow', 'artWidth']) {
    if (values[input] !== null && !values.art) {
      problems[rowFields[input]] = `${rowNames[input]}: there is no art yet; choose an art file `
        + 'first';
    }
  }
  return { values, problems };
}

// The DOS program is named as the art, in the eight characters a DOS name has.
function programName() {
  if (!studio.art) return 'FLUMOX.COM';
  const stem = studio.art.name.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '');
  return `${stem.slice(0, 8) || 'OURPACK'}.COM`;
}

// Each problem shows under its field, which is marked as wrong and names the problem as its
// description; the lines are live regions, so a screen reader says them as they come.
function showProblems(problems) {
  studio.problems = problems;
  for (const input of kInputs) {
    element(`${input}-problem`).textContent = problems[input] || '';
    const field = element(input);
    if (field && problems[input]) {
      field.setAttribute('aria-invalid', 'true');
    } else if (field) {
      field.removeAttribute('aria-invalid');
    }
  }
}

// A warning that names the art's file is the art's; the others are about where the message
// runs over the art, which the message's row changes.
function showWarnings(warnings) {
  studio.warnings = warnings;
  const artName = studio.art ? `${studio.art.name}:` : null;
  const placed = { art: [], 'message-row': [] };
  for (const warning of warnings) {
    placed[artName && warning.startsWith(artName) ? 'art' : 'message-row'].push(warning);
  }
  for (const [field, lines] of Object.entries(placed)) {
    element(`${field}-warning`).textContent = lines.join('\n');
  }
}

// The link, the embed snippet and the preview: of the loader made, or of the last good one
// (or none) with the reason beside them.
function showSharing(link, reason) {
  studio.link = link;
  const share = element('share-link');
  if (link) {
    share.href = link;
    share.removeAttribute('aria-disabled');
  } else {
    share.removeAttribute('href');
    share.setAttribute('aria-disabled', 'true');
  }
  element('embed').value = link
    ? `<iframe src="${link}" width="720" height="540" allow="fullscreen"`
      + ' style="border: 0" title="an art pack\'s loader"></iframe>'
    : '';
  element('copy-link').disabled = !link;
  element('copy-embed').disabled = !link;
  element('sharing-note').textContent = reason;
}

const sameBytes = (one, other) => one && other && one.length === other.length
  && one.every((byte, at) => byte === other[at]);

// The preview plays the loader made last. Once its page is ready, a new loader plays in it in
// place, from the main display on, and one that plays the same (only the SAUCE fields changed)
// leaves it playing; until then each gets a new frame, which reads its inputs here however
// long they are.
function showPreview(blocks, given) {
  element('preview-box').classList.remove('stale');
  studio.previewed = given;
  const before = element('preview');
  if (before && sameBytes(blocks, studio.previewBlocks)) return;
  studio.previewBlocks = blocks;
  const player = before && before.contentWindow.flumox;
  if (player && player.playOwnIntro) {
    player.playOwnIntro(blocks, given);
    return;
  }
  const frame = document.createElement('iframe');
  frame.id = 'preview';
  frame.title = 'preview of the loader';
  frame.allow = 'fullscreen';
  frame.src = `index.html${location.search}#studio-preview`;
  frame.addEventListener('load', () => takeDrops(frame.contentWindow));
  if (before) dragDepths.delete(before.contentWindow);
  element('preview-box').replaceChildren(frame);
}

// After a problem the link, the snippet and the preview stay those of the last good loader.
function keepLastGood() {
  element('preview-box').classList.toggle('stale', studio.previewed !== null);
  if (studio.link) {
    element('sharing-note').textContent = 'the link, the snippet and the preview are of the last '
      + 'loader made without a problem';
  } else if (studio.previewed) {
    showSharing(null, `the preview is of the last loader made without a problem; ${kTooLong}`);
  } else {
    showSharing(null, 'no loader yet: see the problem above');
  }
}

// The address of the studio and the link hold the loader, as long as an address can.
function share(encoded) {
  // Firefox's URL parser takes no longer address than it opens, so the link is put together
  // as text.
  const link = `${new URL('index.html', location.href).href}#${encoded}`;
  let fits = link.length <= kLongestLink;
  if (!studio.keepAddress) {
    try {
      history.replaceState(null, '', fits ? `#${encoded}` : location.pathname + location.search);
    } catch {
      // A browser that holds shorter addresses than the others; the address no longer
      // holds an earlier loader either.
      history.replaceState(null, '', location.pathname + location.search);
      fits = false;
    }
  }
  if (fits) {
    showSharing(link, '');
  } else {
    showSharing(null, kTooLong);
  }
}

let updating = Promise.resolve();
let changedAgain = false;

// Makes the loader from the inputs as they are now and, when they are good, plays it.
async function remake() {
  const { values: given, problems } = inputs();
  let made;
  if (Object.keys(problems).length > 0) {
    made = { error: {} };
  } else {
    try {
      made = await makeOwnIntro(given, true);
    } catch (error) {
      made = { error: { input: 'program', message: error.message } };
    }
  }
  if (made.error) {
    if (made.error.input) problems[made.error.input] = made.error.message;
    studio.facts = made.error.facts ? { [made.error.input]: made.error.facts } : {};
    showProblems(problems);
    showWarnings([]);
    element('download-program').disabled = true;
    element('download-gif').disabled = true;
    studio.program = null;
    keepLastGood();
  } else {
    studio.facts = {};
    studio.warningFacts = made.warningFacts;
    showProblems({});
    showWarnings(made.warnings);
    studio.program = made.program;
    studio.programName = programName();
    const button = element('download-program');
    button.textContent = `Download ${studio.programName}`;
    button.disabled = false;
    element('download-gif').disabled = false;
    share(await encodeInputs(given));
    showPreview(made.blocks, given);
  }
}

// Changes come faster than loaders are made: one is made at a time, and the last change
// always gets one of its own. Nothing that goes wrong in one leaves the studio busy.
function changed() {
  studio.busy = true;
  if (changedAgain) return;
  changedAgain = true;
  updating = updating.then(async () => {
    changedAgain = false;
    try {
      await remake();
    } finally {
      studio.made += 1;
      studio.busy = changedAgain;
    }
  }).catch((error) => {
    element('program-problem').textContent = error.message;
  });
}

// Art taller than the screen shows whole beside the form, the 25 rows the intro shows in a
// frame that drag, wheel and keys move, which sets the first row.
const kScreenRows = 25;
let artRows = 0;

async function showArtView() {
  let shown = null;
  try {
    shown = studio.art ? await artView(studio.art, inputs().values.artWidth) : null;
  } catch {
    // The module that reads the art cannot be loaded; the studio says so under its buttons.
  }
  artRows = shown && shown.rows > kScreenRows ? shown.rows : 0;
  element('art-view').hidden = artRows === 0;
  if (artRows === 0) return;
  const picture = element('art-picture');
  picture.width = shown.width;
  picture.height = shown.height;
  picture.getContext('2d').putImageData(new ImageData(shown.pixels, shown.width, shown.height), 0, 0);
  element('art-rows').setAttribute('aria-valuemax', String(artRows - kScreenRows));
  layOutArtView();
}

// As wide as the form at most, and no taller than most of the window, so that it shows whole.
function layOutArtView() {
  if (artRows === 0) return;
  const picture = element('art-picture');
  const scale = Math.min(1, element('studio').clientWidth / picture.width,
                         (innerHeight * 0.6) / picture.height);
  picture.style.width = `${picture.width * scale}px`;
  picture.style.height = `${picture.height * scale}px`;
  placeArtRows();
}

const lastFirstRow = () => artRows - kScreenRows;
function shownFirstRow() {
  const row = Number(element('art-row').value);
  return Number.isInteger(row) ? Math.max(0, Math.min(row, lastFirstRow())) : 0;
}

function placeArtRows() {
  if (artRows === 0) return;
  const rowHeight = element('art-picture').getBoundingClientRect().height / artRows;
  const row = shownFirstRow();
  const frame = element('art-rows');
  frame.style.top = `${row * rowHeight}px`;
  frame.style.height = `${kScreenRows * rowHeight}px`;
  frame.setAttribute('aria-valuenow', String(row));
  frame.setAttribute('aria-valuetext', `rows ${row} to ${row + kScreenRows - 1} of ${artRows}`);
}

function setFirstRow(row) {
  const first = Math.max(0, Math.min(Math.round(row), lastFirstRow()));
  if (element('art-row').value === String(first)) return;
  element('art-row').value = String(first);
  placeArtRows();
  changedByUser();
}

// A press or a drag puts the frame's middle where the pointer is.
function pointedFirstRow(event) {
  const box = element('art-picture').getBoundingClientRect();
  return ((event.clientY - box.top) / box.height) * artRows - kScreenRows / 2;
}

const artWindow = element('art-window');
artWindow.addEventListener('pointerdown', (event) => {
  if (event.button !== 0) return;
  artWindow.setPointerCapture(event.pointerId);
  element('art-rows').focus({ preventScroll: true });
  setFirstRow(pointedFirstRow(event));
  event.preventDefault();
});
artWindow.addEventListener('pointermove', (event) => {
  if (artWindow.hasPointerCapture(event.pointerId)) setFirstRow(pointedFirstRow(event));
});
// A turn of the wheel moves the frame a row for every 32 pixels it would scroll, and a row
// at least.
artWindow.addEventListener('wheel', (event) => {
  event.preventDefault();
  const pixels = event.deltaY * [1, 16, innerHeight][event.deltaMode];
  if (pixels === 0) return;
  setFirstRow(shownFirstRow() + Math.sign(pixels) * Math.max(1, Math.round(Math.abs(pixels) / 32)));
}, { passive: false });
element('art-rows').addEventListener('keydown', (event) => {
  const moves = { ArrowUp: -1, ArrowDown: 1, PageUp: -kScreenRows, PageDown: kScreenRows };
  if (event.key in moves) {
    setFirstRow(shownFirstRow() + moves[event.key]);
  } else if (event.key === 'Home' || event.key === 'End') {
    setFirstRow(event.key === 'Home' ? 0 : lastFirstRow());
  } else {
    return;
  }
  event.preventDefault();
});
element('art-row').addEventListener('input', placeArtRows);
element('art-width').addEventListener('input', showArtView);
addEventListener('resize', layOutArtView);

function showArtName(text) {
  element('art-name').textContent = text;
}

// Something the user did: from now on the address follows the form.
function changedByUser() {
  studio.keepAddress = false;
  element('address-problem').textContent = '';
  changed();
}

async function chooseArt(file) {
  studio.art = { name: file.name, bytes: await fileBytes(file) };
  showArtName(`The art: ${file.name}`);
  changedByUser();
  showArtView();
}

function save(bytes, type, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Puts the text on the clipboard, and says so beside the buttons.
async function copy(text, what) {
  const said = element('copied');
  try {
    await navigator.clipboard.writeText(text);
    said.textContent = `copied ${what}`;
  } catch {
    said.textContent = `the browser does not let the page copy ${what}: select it and copy it`;
  }
}

function download() {
  if (studio.program) save(studio.program, 'application/x-msdos-program', studio.programName);
}

// The GIF is recorded from the loader made last, once the changes before the click are in;
// the intro runs flat out, which takes a moment, so the button says so meanwhile.
function downloadGif() {
  const button = element('download-gif');
  button.disabled = true;
  button.textContent = 'Making the GIF\u2026';
  updating = updating.then(async () => {
    try {
      if (!studio.program) return;
      // The recording holds the page's thread for a second, so the button's new words get
      // a moment to be drawn first.
      await new Promise((resolve) => setTimeout(resolve, 50));
      const gif = await recordGif();
      studio.gifs += 1;
      save(gif, 'image/gif', studio.programName.replace(/\.COM$/, '.gif'));
    } catch (error) {
      element('program-problem').textContent = error.message;
    } finally {
      button.textContent = 'Download GIF';
      button.disabled = !studio.program;
    }
  });
}

element('art').addEventListener('change', (event) => {
  if (event.target.files.length) chooseArt(event.target.files[0]);
});
for (const field of [...textFields, ...Object.values(rowFields)]) {
  element(field).addEventListener('input', changedByUser);
}
element('download-program').addEventListener('click', download);
element('copy-link').addEventListener('click', () => copy(studio.link, 'the link'));
element('copy-embed').addEventListener('click', () => copy(element('embed').value, 'the snippet'));
element('download-gif').addEventListener('click', downloadGif);

// A file dropped anywhere on the studio, on its preview as well, is the art: while one is
// dragged over it, the page shows where it lands. The preview is a page of its own, so its
// window reports its drags too; each document counts the elements the drag is in, and the
// mark goes only once it has left both (a moment later, since one document's leaving may come
// before the other's entering).
const dragDepths = new Map();
let unmarking = null;
const dragsFile = (event) => event.dataTransfer && event.dataTransfer.types.includes('Files');
function markDrop(shown) {
  document.body.classList.toggle('dragging', shown);
  element('drop-here').hidden = !shown;
}
function dragDepth(view, change) {
  const depth = Math.max(0, (dragDepths.get(view) || 0) + change);
  dragDepths.set(view, depth);
  clearTimeout(unmarking);
  if ([...dragDepths.values()].some(Boolean)) {
    markDrop(true);
  } else {
    unmarking = setTimeout(() => markDrop(false), 50);
  }
}
function takeDrops(view) {
  dragDepths.set(view, 0);
  view.addEventListener('dragenter', (event) => {
    if (!dragsFile(event)) return;
    event.preventDefault();
    dragDepth(view, 1);
  });
  view.addEventListener('dragover', (event) => {
    if (!dragsFile(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  view.addEventListener('dragleave', (event) => {
    if (dragsFile(event)) dragDepth(view, -1);
  });
  view.addEventListener('drop', (event) => {
    if (!dragsFile(event)) return;
    event.preventDefault();
    for (const counted of dragDepths.keys()) dragDepths.set(counted, 0);
    clearTimeout(unmarking);
    markDrop(false);
    const { files } = event.dataTransfer;
    if (files.length === 0) return;
    // The file field then names the file, as it does for one chosen.
    element('art').files = files;
    chooseArt(files[0]);
  });
}
takeDrops(window);

// A link to the studio opens the loader it holds, ready to change.
async function start() {
  if (location.hash.length > 1) {
    try {
      const given = await decodeInputs(location.hash.slice(1));
      studio.art = given.art;
      if (given.art) {
        showArtName(`The art: ${given.art.name} (from the link)`);
        showArtView();
      }
      for (const field of textFields) element(field).value = given[field] ?? '';
      for (const [input, field] of Object.entries(rowFields)) element(field).value = given[input] ?? '';
    } catch (error) {
      studio.keepAddress = true;
      element('address-problem').textContent = `This link holds no loader the studio can open: `
        + `${error.message}. The form starts from the intro's own; the address stays as it `
        + 'was until you change something.';
    }
  }
  changed();
}

start();
