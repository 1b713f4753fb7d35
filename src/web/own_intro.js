// One's own intro on a page: the own-intro module (flumox96_own_intro.js) makes the blocks and
// the DOS program from the art, the words and FLUMOX.COM, and a loader's inputs travel in a
// page's address. The player page imports this only when it is given art or words of its
// own; the studio always does.

// The inputs in the order the own-intro module numbers them, each as the studio's field that
// gives it.
export const kInputs = [
  'art', 'message', 'credits', 'title', 'author', 'group', 'program', 'message-row', 'art-width',
  'art-row',
];

// A file is handed to the own-intro module whole up to this size, which is more than any art
// file it takes, so that it still tells a larger one as too large without the page reading it all.
const kLargestHandedOver = 4 << 20;

// The most a loader's inputs in an address unpack to: the largest art file the readers take,
// with room for the words. The studio never makes a larger one, and a larger one is refused
// as soon as it unpacks past this, however little of the address it took.
const kLargestState = (1 << 20) + (128 << 10);

// The most cells of art the readers take: the last row of the narrowest is one less.
const kLargestCanvas = 1 << 22;

// A download that goes this long without a byte is given up.
const kDownloadPatience = 10000;

// The credits typed on a page are a file to the own-intro module, named as the one a user would give
// flumox96 --credits.
const kCreditsName = 'credits.txt';

// Where the own-intro module finds the DOS program it remakes.
const kProgramPath = '/program/FLUMOX.COM';

// What both pages say when the module cannot be had: a missing file, a server that refuses
// it, or a browser that cannot compile it.
export const kModuleMissing = 'the part of the page that makes loaders of one\'s own art and '
  + 'words (flumox96_own_intro.wasm) cannot be loaded; reload the page to try again';

let ownIntroModule = null;

async function ownIntroModuleLoaded() {
  if (ownIntroModule === null) {
    ownIntroModule = import('./flumox96_own_intro.js')
      .then((glue) => glue.default())
      .catch(() => {
        // The next call tries again, so that a page that lost its connection for a moment
        // recovers without a reload.
        ownIntroModule = null;
        throw new Error(kModuleMissing);
      });
  }
  return ownIntroModule;
}

let programBytes = null;

async function program() {
  if (programBytes === null) {
    const response = await fetch(new URL('FLUMOX.COM', import.meta.url));
    if (!response.ok) throw new Error(`cannot read FLUMOX.COM (${response.status})`);
    programBytes = new Uint8Array(await response.arrayBuffer());
  }
  return programBytes;
}

// The last part of a path or an address, as the name of the file it gives.
export function fileName(path) {
  let name = path.replace(/[?#].*$/, '').replace(/\/+$/, '').split('/').pop();
  try {
    name = decodeURIComponent(name).split('/').pop();
  } catch {
    // A name that is not valid percent-encoding is taken as it stands.
  }
  return name === '' || name === '.' || name === '..' ? 'art' : name;
}

// The first bytes of a File or Blob, as much as the own-intro module is handed.
export async function fileBytes(file) {
  return new Uint8Array(await file.slice(0, kLargestHandedOver).arrayBuffer());
}

// The bytes of a stream up to `largest`, read as they come, and whether more came after
// them; the stream is cancelled there, so that what comes after is never fetched or kept.
// `patience` (a promise that rejects) ends any wait for the next part.
async function readUpTo(stream, largest, patience) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await Promise.race([reader.read(), patience()]);
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > largest) break;
    }
  } finally {
    reader.cancel().catch(() => {});
  }
  const bytes = new Uint8Array(Math.min(size, largest));
  let at = 0;
  for (const part of parts) {
    if (at === bytes.length) break;
    const taken = part.subarray(0, bytes.length - at);
    bytes.set(taken, at);
    at += taken.length;
  }
  return { bytes, more: size > largest };
}

// Fetches the file at `url` as a page's input: at most as much as the own-intro module is
// handed, and given up with a message when the server sends nothing for a while, before
// its answer or within it. Returns {name, bytes}; throws an Error saying what went wrong.
export async function downloadFile(url) {
  const stop = new AbortController();
  let timer = null;
  const patience = () => new Promise((resolve, reject) => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      reject(new Error(`cannot read ${url} (it sent nothing for ${kDownloadPatience / 1000} `
                       + 'seconds)'));
      stop.abort();
    }, kDownloadPatience);
  });
  try {
    let response;
    try {
      response = await Promise.race([fetch(url, { signal: stop.signal }), patience()]);
    } catch (error) {
      if (stop.signal.aborted) throw error;
      throw new Error(`cannot read ${url} (the site does not allow it, or cannot be reached)`);
    }
    if (!response.ok) throw new Error(`cannot read ${url} (${response.status})`);
    try {
      const { bytes } = await readUpTo(response.body, kLargestHandedOver, patience);
      return { name: fileName(url.pathname), bytes };
    } catch (error) {
      if (stop.signal.aborted) throw error;
      throw new Error(`cannot read ${url} (the connection broke off)`);
    }
  } finally {
    clearTimeout(timer);
  }
}

// The fields of the studio's form, as it names them.
const kFieldNames = {
  message: 'Message', credits: 'Credits', title: 'SAUCE title', author: 'SAUCE author',
  group: 'SAUCE group', 'art-row': 'First row shown',
};

// A problem's facts (InputFacts in the own-intro library) in the page's words, which name the
// form's fields where flumox96 names its options and files.
export function pageWords(input, facts) {
  const { line, character, values } = facts;
  const place = `${kFieldNames[input] || ''}${line ? `, line ${line}` : ''}`
    + `${character ? `, character ${character}` : ''}`;
  switch (facts.kind) {
    case 'not-utf8':
      return `${place}: not valid UTF-8`;
    case 'not-code-page-437':
      return `${place}: ${values.shown} is not a character of code page 437, the PC's own`;
    case 'too-long':
      return `${place}: ${values.count} characters, at most ${values.most} fit`;
    case 'line-too-long':
      return `${place}: ${values.count} characters, at most ${values.most} fit on a row`;
    case 'too-many-lines':
      return `${place}: the credits are ${values.most} lines at most`;
    case 'message-over-art':
      return `the message runs over drawn cells of the art on row ${values.row}, columns `
        + `${values.first}-${values.last}; move the message with Message row`;
    case 'past-the-art':
      return `${place}: ${values.row} is past the end of ${values.file}, which has ${values.rows} `
        + 'rows, counted from 0';
    default:
      return `${place}: ${facts.kind}`;
  }
}

// Makes one's own intro. `inputs` holds art ({name, bytes}), message, credits (a file as
// {name, bytes}, or the text typed for one), title, author, group, artRow (the row of the art
// shown at the top, from 0), artWidth (the width of a BIN in cells) and messageRow (the screen row of the message, from 1); each is
// null when not given, and then stays the intro's. With `withProgram` the DOS program is made
// as well. Returns {blocks, program, warnings, warningFacts} or {error: {input, message,
// facts}}: a problem or a warning whose facts are known is said in the page's words, any
// other as flumox96 prints it for the same input.
export async function makeOwnIntro(inputs, withProgram = false) {
  const module = await ownIntroModuleLoaded();
  const programFile = withProgram ? await program() : null;
  const { FS } = module;
  // The program lies apart from the inputs, so that any name the art or the credits have
  // (FLUMOX.COM among them) is theirs alone.
  if (programFile && !FS.analyzePath(kProgramPath).exists) {
    FS.mkdir(kProgramPath.replace(/\/[^/]*$/, ''));
    FS.writeFile(kProgramPath, programFile);
  }
  // Every call works in a fresh folder, so that no file of an earlier one is read; messages
  // name the files as the user gave them.
  const folder = `/inputs-${Math.random().toString(36).slice(2)}`;
  FS.mkdir(folder);
  FS.chdir(folder);
  const written = [];
  const write = (name, data) => {
    FS.writeFile(name, data);
    written.push(name);
    return name;
  };
  try {
    const artName = inputs.art ? write(inputs.art.name, inputs.art.bytes) : null;
    const credits = typeof inputs.credits === 'string'
      ? { name: kCreditsName, bytes: inputs.credits } : inputs.credits;
    const creditsName = credits
      ? write(credits.name === artName ? `credits-${credits.name}` : credits.name, credits.bytes)
      : null;
    const programName = programFile ? kProgramPath : null;
    const given = (text) => (text === null || text === undefined ? null : text);
    const failed = module.ccall('flumox_make', 'number', [...Array(6).fill('string'), 'number',
                                                         'number', 'number', 'string'], [
      artName, given(inputs.message), creditsName, given(inputs.title), given(inputs.author),
      given(inputs.group), inputs.artRow ?? 0, inputs.artWidth ?? 0, inputs.messageRow ?? 0,
      programName,
    ]);
    if (failed) {
      const input = kInputs[failed - 1];
      const native = module.UTF8ToString(module._flumox_failure());
      const factsText = module.UTF8ToString(module._flumox_failure_facts());
      const facts = factsText ? JSON.parse(factsText) : null;
      return { error: { input, message: facts ? pageWords(input, facts) : native, facts } };
    }
    const bytes = (data, size) => module.HEAPU8.slice(data, data + size);
    const warningFacts = JSON.parse(module.UTF8ToString(module._flumox_warning_facts()));
    const warnings = module.UTF8ToString(module._flumox_warnings()).split('\n').filter(Boolean)
      .map((line, index) => (warningFacts[index] ? pageWords(null, warningFacts[index]) : line));
    return {
      blocks: bytes(module._flumox_blocks(), module._flumox_blocks_size()),
      program: programFile ? bytes(module._flumox_program(), module._flumox_program_size()) : null,
      warnings,
      warningFacts,
    };
  } finally {
    for (const name of written) FS.unlink(name);
    FS.chdir('/');
    FS.rmdir(folder);
  }
}

// A view of the whole of the art ({name, bytes}), every row of it, as the VGA draws it, a BIN
// without a SAUCE width `artWidth` cells wide (null for 80): returns {rows, width, height,
// pixels} (RGBA), or null when it is no art the module reads.
export async function artView(art, artWidth) {
  const module = await ownIntroModuleLoaded();
  const { FS } = module;
  const folder = `/view-${Math.random().toString(36).slice(2)}`;
  FS.mkdir(folder);
  const path = `${folder}/${art.name}`;
  try {
    FS.writeFile(path, art.bytes);
    const rows = module.ccall('flumox_art_view', 'number', ['string', 'number'],
                              [path, artWidth ?? 0]);
    if (rows === 0) return null;
    const width = module._flumox_art_view_width();
    const height = module._flumox_art_view_height();
    const data = module._flumox_art_view_pixels();
    const pixels = new Uint8ClampedArray(module.HEAPU8.slice(data, data + width * height * 4).buffer);
    return { rows, width, height, pixels };
  } finally {
    if (FS.analyzePath(path).exists) FS.unlink(path);
    FS.rmdir(folder);
  }
}

// The intro makeOwnIntro made last, recorded as flumox96 --record x.gif records it: flat
// out, with the space key pressed at the recorder's moment, 4 seconds in. Returns the GIF's
// bytes; throws an Error saying why when it cannot be made.
export async function recordGif() {
  const module = await ownIntroModuleLoaded();
  const size = module._flumox_gif(4);
  if (size === 0) throw new Error(module.UTF8ToString(module._flumox_failure()));
  const data = module._flumox_gif_bytes();
  return module.HEAPU8.slice(data, data + size);
}

// A loader's inputs in a page's address: the texts as a JSON header, then the art's bytes,
// deflated, in URL-safe base64. Nothing but the address carries them, so no server is asked.
export async function encodeInputs(inputs) {
  const header = new TextEncoder().encode(JSON.stringify({
    art: inputs.art ? inputs.art.name : null,
    message: inputs.message, credits: inputs.credits,
    title: inputs.title, author: inputs.author, group: inputs.group,
    artRow: inputs.artRow, artWidth: inputs.artWidth, messageRow: inputs.messageRow,
  }));
  const art = inputs.art ? inputs.art.bytes : new Uint8Array(0);
  const whole = new Uint8Array(4 + header.length + art.length);
  new DataView(whole.buffer).setUint32(0, header.length, true);
  whole.set(header, 4);
  whole.set(art, 4 + header.length);
  const deflated = await new Response(
    new Blob([whole]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer();
  let text = '';
  for (const byte of new Uint8Array(deflated)) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The rows and the width an address or a field may give, as the player takes them: a whole
// number in decimal digits from the first to the last.
export const kRowRanges = {
  artRow: { first: 0, last: kLargestCanvas - 1, what: 'a row of the art' },
  artWidth: { first: 1, last: 65535, what: 'a width of art' },
  messageRow: { first: 1, last: 25, what: 'a row of the screen' },
};

// The row a text gives, or null when it is none of that range.
export function rowOf(input, text) {
  const { first, last } = kRowRanges[input];
  if (!/^[0-9]+$/.test(text)) return null;
  const row = Number(text);
  return row >= first && row <= last ? row : null;
}

const kBrokenAddress = 'the address does not hold a loader (it is cut short or damaged)';

// Undoes encodeInputs; throws an Error saying so when the text is not such an address, or
// unpacks to more than any loader holds.
export async function decodeInputs(text) {
  let unpacked;
  try {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const deflated = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const inflating = new Blob([deflated]).stream()
      .pipeThrough(new DecompressionStream('deflate-raw'));
    unpacked = await readUpTo(inflating, kLargestState, () => new Promise(() => {}));
  } catch {
    throw new Error(kBrokenAddress);
  }
  if (unpacked.more) {
    throw new Error(`the address unpacks to more than any loader holds (${kLargestState} bytes)`);
  }
  const whole = unpacked.bytes;
  let header;
  try {
    header = JSON.parse(new TextDecoder().decode(
      whole.subarray(4, 4 + new DataView(whole.buffer).getUint32(0, true))));
  } catch {
    throw new Error(kBrokenAddress);
  }
  const length = new DataView(whole.buffer).getUint32(0, true);
  const textOf = (value) => (typeof value === 'string' ? value : null);
  const rows = {};
  for (const input of Object.keys(kRowRanges)) {
    const value = header[input];
    if (value === null || value === undefined) {
      rows[input] = null;
    } else if (Number.isInteger(value) && rowOf(input, String(value)) !== null) {
      rows[input] = value;
    } else {
      const { first, last, what } = kRowRanges[input];
      throw new Error(`the address gives ${JSON.stringify(value)} where it wants ${what} from `
                      + `${first} to ${last}`);
    }
  }
  return {
    art: typeof header.art === 'string'
      ? { name: fileName(header.art), bytes: whole.slice(4 + length) } : null,
    message: textOf(header.message), credits: textOf(header.credits),
    title: textOf(header.title), author: textOf(header.author), group: textOf(header.group),
    ...rows,
  };
}
