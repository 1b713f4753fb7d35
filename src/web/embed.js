// Puts the intro's player into a page of one's own, where this script stands:
//
//   <script src="https://example.org/flumox96/embed.js" data-art="pack/ourpack.ans"
//           data-message="Our pack is out" data-credits="pack/credits.txt"></script>
//
// Every data- attribute becomes a parameter of the player's address; the art and the credits
// are addresses relative to the embedding page, fetched by the player, so they must be on
// the player's site or on one that allows it (CORS). width and height give the frame's size.
(() => {
  const script = document.currentScript;
  const player = new URL('index.html', script.src);
  for (const [name, value] of Object.entries(script.dataset)) {
    const parameter = name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
    const address = parameter === 'art' || parameter === 'credits';
    player.searchParams.set(parameter, address ? new URL(value, document.baseURI).href : value);
  }
  const frame = document.createElement('iframe');
  frame.src = player.href;
  frame.width = script.getAttribute('width') || '720';
  frame.height = script.getAttribute('height') || '540';
  frame.allow = 'fullscreen';
  frame.title = "an art pack's loader";
  frame.style.border = '0';
  script.replaceWith(frame);
})();
