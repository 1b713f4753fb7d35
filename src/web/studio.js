// The studio: one's own loader made from a screen of art and some words, previewed by the
// player page (index.html) in a frame, taken away as a DOS program or as the recorder's GIF
// of it, and shared as a link that holds it all.
//
// Its address's query goes to the preview as it is, so ?test runs the preview as the
// player page's test mode does. window.studio tells tests and the curious what was made.

import {
  decodeInputs, encodeInputs, fileBytes, kInputs, makeOwnIntro, recordGif,
} from './own_intro.js';

const element = (id) => document.getElementById(id);
const textFields = ['message', 'credits', 'title', 'author', 'group'];
const rowFields = { artRow: 'art-row', messageRow: 'message-row' };

// The studio's state: the art chosen, and the link and program made from the inputs last.
const studio = {
  art: null,
  made: 0,
  busy: false,
  link: null,
  programName: 'FLUMOX.COM',
  program: null,
  gifs: 0,
  problems: {},
};
window.studio = studio;

// A text field left empty keeps the intro's own words.
function inputs() {
  const values = { art: studio.art };
  for (const field of textFields) {
    const value = element(field).value;
    values[field] = value === '' ? null : value;
  }
  for (const [input, field] of Object.entries(rowFields)) {
    const value = element(field).value;
    values[input] = value === '' ? null : Math.trunc(Number(value));
  }
  return values;
}

// The DOS program is named as the art, in the eight characters a DOS name has.
function programName() {
  if (!studio.art) return 'FLUMOX.COM';
  const stem = studio.art.name.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '');
  return `${stem.slice(0, 8) || 'OURPACK'}.COM`;
}

function showProblems(problems) {
  studio.problems = problems;
  for (const input of kInputs) element(`${input}-problem`).textContent = problems[input] || '';
}

function showPreview(encoded) {
  const frame = document.createElement('iframe');
  frame.id = 'preview';
  frame.title = 'preview';
  frame.allow = 'fullscreen';
  frame.src = `index.html${location.search}#${encoded}`;
  // A new frame plays the new loader from its start; the one before is dropped with its run.
  element('preview-box').replaceChildren(frame);
}

let updating = Promise.resolve();
let changedAgain = false;

// Makes the loader from the inputs as they are now and, when they are good, plays it.
async function remake() {
  const given = inputs();
  const made = await makeOwnIntro(given, true);
  if (made.error) {
    showProblems({ [made.error.input]: made.error.message });
    element('warnings').textContent = '';
    element('download-program').disabled = true;
    element('download-gif').disabled = true;
    studio.program = null;
  } else {
    showProblems({});
    element('warnings').textContent = made.warnings.join('\n');
    studio.program = made.program;
    studio.programName = programName();
    const button = element('download-program');
    button.textContent = `Download ${studio.programName}`;
    button.disabled = false;
    element('download-gif').disabled = false;
    const encoded = await encodeInputs(given);
    history.replaceState(null, '', `#${encoded}`);
    const link = new URL(`index.html#${encoded}`, location.href).href;
    studio.link = link;
    element('share-link').href = link;
    element('embed').value = `<iframe src="${link}" width="720" height="540" allow="fullscreen"`
      + ' style="border: 0" title="an art pack\'s loader"></iframe>';
    showPreview(encoded);
  }
  studio.made += 1;
}

// Changes come faster than loaders are made: one is made at a time, and the last change
// always gets one of its own.
function changed() {
  studio.busy = true;
  if (changedAgain) return;
  changedAgain = true;
  updating = updating.then(async () => {
    changedAgain = false;
    await remake();
    studio.busy = changedAgain;
  });
}

async function chooseArt(file) {
  studio.art = { name: file.name, bytes: await fileBytes(file) };
  element('art-name').textContent = '';
  changed();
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
  element(field).addEventListener('input', changed);
}
element('download-program').addEventListener('click', download);
element('download-gif').addEventListener('click', downloadGif);

// A file dropped anywhere on the studio is the art.
addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
addEventListener('dragleave', () => document.body.classList.remove('dragging'));
addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  if (event.dataTransfer.files.length) chooseArt(event.dataTransfer.files[0]);
});

// A link to the studio opens the loader it holds, ready to change.
async function start() {
  if (location.hash.length > 1) {
    try {
      const given = await decodeInputs(location.hash.slice(1));
      studio.art = given.art;
      if (given.art) element('art-name').textContent = `${given.art.name} (from the link)`;
      for (const field of textFields) element(field).value = given[field] ?? '';
      for (const [input, field] of Object.entries(rowFields)) element(field).value = given[input] ?? '';
    } catch (error) {
      showProblems({ program: error.message });
    }
  }
  changed();
}

start();
