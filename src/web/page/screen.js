// The painter: the 80 x 25 cells as rows of spans in the PC's sixteen
// colours, box-drawing and block characters drawn as shapes, the cursor, and
// the screen's size fitted to the window. It knows nothing of keys or tones.
const PairohmScreen = (function () {
  'use strict';

  const ROWS = 25;
  const COLUMNS = 80;
  const CELLS = ROWS * COLUMNS;
  const PALETTE = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
                   '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];

  const byId = (id) => document.getElementById(id);

  const screen = {
    glyphs: [],            // code page 437 code -> its glyph
    drawn: [],             // code -> whether the page draws it (box, block)
    spans: [],
    presented: new Uint8Array(CELLS * 2),
    presentedCursor: {row: 1, column: 1, visible: false},
    painted: new Uint8Array(CELLS * 2).fill(0xFF),
    paintedCursor: {row: 1, column: 1, visible: false},
    frameRequested: false,
    firstPaint: true,
    paintListener: null,   // told which rows each paint changed
  };

  function mark(name) {
    performance.clearMarks(name);
    performance.mark(name);
  }

  // --- Box-drawing and block characters ---------------------------------
  // Lines by their arms: left, right, up, down; 0 none, 1 single, 2 double.
  const BOX_ARMS = {
    0x2502: '0011', 0x2524: '1011', 0x2561: '2011', 0x2562: '1022', 0x2556: '1002', 0x2555: '2001',
    0x2563: '2022', 0x2551: '0022', 0x2557: '2002', 0x255D: '2020', 0x255C: '1020', 0x255B: '2010',
    0x2510: '1001', 0x2514: '0110', 0x2534: '1110', 0x252C: '1101', 0x251C: '0111', 0x2500: '1100',
    0x253C: '1111', 0x255E: '0211', 0x255F: '0122', 0x255A: '0220', 0x2554: '0202', 0x2569: '2220',
    0x2566: '2202', 0x2560: '0222', 0x2550: '2200', 0x256C: '2222', 0x2567: '2210', 0x2568: '1120',
    0x2564: '2201', 0x2565: '1102', 0x2559: '0120', 0x2558: '0210', 0x2552: '0201', 0x2553: '0102',
    0x256B: '1122', 0x256A: '2211', 0x2518: '1010', 0x250C: '0101',
  };
  // Blocks and shades: rectangles [x0, y0, x1, y1] on the 9 x 16 cell, and
  // the share of the foreground a shade mixes in.
  const BLOCKS = {
    0x2588: [[0, 0, 9, 16]], 0x2584: [[0, 8, 9, 16]], 0x258C: [[0, 0, 4.5, 16]],
    0x2590: [[4.5, 0, 9, 16]], 0x2580: [[0, 0, 9, 8]],
  };
  const SHADES = {0x2591: 25, 0x2592: 50, 0x2593: 75};

  // The rectangles of a line character on the 9 x 16 cell. A single line is
  // one unit thick through the middle, a double line two such with a unit
  // between; arms meet so that corners and crossings close.
  function boxRectangles(arms) {
    const [left, right, up, down] = [...arms].map(Number);
    const rects = [];
    const vDouble = up === 2 || down === 2;
    const hDouble = left === 2 || right === 2;
    const horizontal = (arm, toLeft) => {
      if (arm === 1) {
        if (vDouble) rects.push(toLeft ? [0, 7, 4, 8] : [5, 7, 9, 8]);
        else rects.push(toLeft ? [0, 7, 5, 8] : [4, 7, 9, 8]);
      } else if (arm === 2) {
        if (!vDouble) {
          rects.push(toLeft ? [0, 6, 5, 7] : [4, 6, 9, 7], toLeft ? [0, 8, 5, 9] : [4, 8, 9, 9]);
        } else {
          const topEnd = up === 2 ? 4 : 6, bottomEnd = down === 2 ? 4 : 6;
          if (toLeft) rects.push([0, 6, topEnd, 7], [0, 8, bottomEnd, 9]);
          else rects.push([9 - topEnd, 6, 9, 7], [9 - bottomEnd, 8, 9, 9]);
        }
      }
    };
    const vertical = (arm, toTop) => {
      if (arm === 1) {
        if (hDouble) rects.push(toTop ? [4, 0, 5, 9] : [4, 6, 5, 16]);
        else rects.push(toTop ? [4, 0, 5, 8] : [4, 7, 5, 16]);
      } else if (arm === 2) {
        // A line on the side of a double arm stops at that arm's near line;
        // the other runs on to the far line (or through a single one).
        const far = hDouble ? 9 : 8, near = 7;
        if (toTop) rects.push([3, 0, 4, left === 2 ? near : far], [5, 0, 6, right === 2 ? near : far]);
        else rects.push([3, left === 2 ? 16 - near - 1 : 16 - far - 1, 4, 16],
                        [5, right === 2 ? 16 - near - 1 : 16 - far - 1, 6, 16]);
      }
    };
    horizontal(left, true);
    horizontal(right, false);
    vertical(up, true);
    vertical(down, false);
    return rects;
  }

  // The rectangles of a drawn character on the 9 x 16 cell, or null.
  function drawnRectangles(codePoint) {
    if (BOX_ARMS[codePoint]) return boxRectangles(BOX_ARMS[codePoint]);
    if (BLOCKS[codePoint]) return BLOCKS[codePoint];
    if (SHADES[codePoint]) return [[0, 0, 9, 16]];
    return null;
  }

  // One CSS rule per drawn character, for cells of `width` x `height` device
  // pixels: its shape is the mask of a layer in the cell's foreground colour,
  // so that blinking hides it with the text. Every edge falls on a whole
  // device pixel, by the same rounding in every cell, so that lines stay
  // sharp and meet their neighbours.
  function drawnCharacterRule(code, codePoint, width, height) {
    const rects = drawnRectangles(codePoint);
    // The three units that lines take (3-6 across, 6-9 down) are a whole
    // line's thickness each, in the middle of the cell; the rest stretches.
    const across = Math.max(1, Math.round(width / 9)), down = Math.max(1, Math.round(height / 16));
    const acrossFrom = Math.round(width / 2 - 1.5 * across), downFrom = Math.round(height / 2 - 1.5 * down);
    const x = (v) => (v === 0 ? 0 : v === 9 ? width : v === 4.5 ? Math.round(width / 2) :
                      acrossFrom + (v - 3) * across);
    const y = (v) => (v === 0 ? 0 : v === 16 ? height : downFrom + (v - 6) * down);
    const path = rects.map(([x0, y0, x1, y1]) => `M${x(x0)} ${y(y0)}H${x(x1)}V${y(y1)}H${x(x0)}Z`).join('');
    const svg = `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 ${width} ${height}' ` +
      `preserveAspectRatio='none' shape-rendering='crispEdges'><path d='${path}'/></svg>`;
    const image = `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
    // A shade is solid, the foreground mixed into the background.
    const paint = SHADES[codePoint] ?
      `background-color: color-mix(in srgb, currentColor ${SHADES[codePoint]}%, var(--bg));` : '';
    return `#screen .r > span.g${code}::before { -webkit-mask-image: ${image}; mask-image: ${image}; ${paint} }`;
  }

  // The drawn characters' rules for the cell size in force.
  function drawCharacters(width, height) {
    const rules = [];
    for (let code = 0; code < 256; ++code) {
      if (screen.drawn[code]) rules.push(drawnCharacterRule(code, screen.glyphs[code].codePointAt(0), width, height));
    }
    byId('drawn-characters').textContent = rules.join('\n');
  }

  // The spans of the cells and the colours' rules; `codePoints` gives each
  // code page 437 code its glyph.
  function build(codePoints) {
    const styles = [];
    for (let code = 0; code < 256; ++code) {
      const codePoint = codePoints[code];
      const glyph = String.fromCodePoint(codePoint);
      screen.glyphs.push(glyph);
      screen.drawn.push(drawnRectangles(codePoint) !== null);
    }
    PALETTE.forEach((colour, i) => {
      styles.push(`#screen .f${i} { color: ${colour}; }`);
      if (i < 8) styles.push(`#screen .b${i} { background-color: ${colour}; --bg: ${colour}; }`);
    });
    const style = document.createElement('style');
    style.textContent = styles.join('\n');
    document.head.appendChild(style);
    const drawn = document.createElement('style');
    drawn.id = 'drawn-characters';
    document.head.appendChild(drawn);

    const cursor = byId('cursor');
    for (let row = 0; row < ROWS; ++row) {
      const line = document.createElement('div');
      line.className = 'r';
      for (let column = 0; column < COLUMNS; ++column) {
        const span = document.createElement('span');
        line.appendChild(span);
        screen.spans.push(span);
      }
      cursor.parentNode.insertBefore(line, cursor);
    }
    byId('screen').addEventListener('dblclick', selectWord);
  }

  // A double click selects a word as a terminal does: the run of non-blank
  // cells around the one clicked, punctuation and all.
  function selectWord(e) {
    const index = screen.spans.indexOf(e.target);
    const blank = (i) => /^\s*$/.test(screen.spans[i].textContent);
    if (index < 0 || blank(index)) return;
    const rowStart = index - index % COLUMNS;
    let from = index, to = index;
    while (from > rowStart && !blank(from - 1)) --from;
    while (to < rowStart + COLUMNS - 1 && !blank(to + 1)) ++to;
    const range = document.createRange();
    range.setStartBefore(screen.spans[from]);
    range.setEndAfter(screen.spans[to]);
    window.getSelection().removeAllRanges();
    window.getSelection().addRange(range);
  }

  function cellClass(code, attribute) {
    let name = `f${attribute & 15} b${(attribute >> 4) & 7}`;
    if (attribute & 0x80) name += ' k';
    if (screen.drawn[code]) name += ` g g${code}`;
    return name;
  }

  // Shows the last presented screen: only the cells that changed are touched.
  function paint() {
    screen.frameRequested = false;
    const from = screen.presented, to = screen.painted;
    const changedRows = new Set();
    for (let i = 0; i < CELLS; ++i) {
      const code = from[2 * i], attribute = from[2 * i + 1];
      if (to[2 * i] === code && to[2 * i + 1] === attribute) continue;
      changedRows.add(Math.floor(i / COLUMNS));
      const span = screen.spans[i];
      if (to[2 * i] !== code) span.textContent = screen.glyphs[code];
      span.className = cellClass(code, attribute);
      to[2 * i] = code;
      to[2 * i + 1] = attribute;
    }
    const c = screen.presentedCursor;
    Object.assign(screen.paintedCursor, c);
    const cursor = byId('cursor');
    if (c.visible) {
      cursor.style.left = `calc(var(--cw) * ${c.column - 1})`;
      cursor.style.top = `calc(var(--ch) * ${c.row - 1} + var(--ch) * 14 / 16)`;
      cursor.style.backgroundColor = PALETTE[from[2 * ((c.row - 1) * COLUMNS + c.column - 1) + 1] & 15];
      cursor.style.display = 'block';
      // The underline starts its blink afresh where it lands, as the PC's does.
      cursor.style.animation = 'none';
      void cursor.offsetWidth;
      cursor.style.animation = '';
    } else {
      cursor.style.display = 'none';
    }
    if (screen.paintListener && changedRows.size > 0) screen.paintListener([...changedRows]);
    mark('pairohm-paint');
    if (screen.firstPaint) {
      screen.firstPaint = false;
      mark('pairohm-first-screen');
    }
  }

  // Takes a presented screen (glyph and attribute of every cell) and the
  // cursor; it is painted in the next frame.
  function show(cells, row, column, visible) {
    screen.presented.set(cells);
    Object.assign(screen.presentedCursor, {row, column, visible});
    if (!screen.frameRequested) {
      screen.frameRequested = true;
      requestAnimationFrame(paint);
    }
  }

  // The height the page's rows under the screen take, margins included
  // (an empty one, such as noscript's, takes none).
  function heightBelow(element) {
    let height = 0;
    for (let next = element.nextElementSibling; next; next = next.nextElementSibling) {
      const style = getComputedStyle(next);
      if (next.offsetHeight === 0 || style.position === 'fixed' || style.position === 'absolute') continue;
      height += next.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    }
    return height;
  }

  // The ratio in force is watched by one listener, moved to each new ratio.
  let ratioQuery = null;

  // The largest screen that fits the window, both ways, with the rows under
  // it. Its cells are laid out in whole device pixels (the CSS pixels of the
  // cells' box, scaled by one device pixel's size), of 9 x 16 proportions,
  // and its corner is on a device pixel: cells, box lines, blocks and
  // backgrounds then meet on pixel edges, without seams, at any ratio.
  function fitScreen() {
    const element = byId('screen');
    const ratio = window.devicePixelRatio || 1;
    const margin = 8;  // CSS px above, below and (in a wide window) beside the screen
    const windowWidth = document.documentElement.clientWidth;
    // A narrow window (a phone held upright) gives the screen its whole width.
    const width = (windowWidth - (windowWidth < 600 ? 0 : 2 * margin)) * ratio;
    const height = (window.innerHeight - 2 * margin - heightBelow(element)) * ratio;
    let cellHeight = Math.floor(Math.min(height / ROWS, width / COLUMNS * 16 / 9));
    let cellWidth = Math.round(cellHeight * 9 / 16);
    if (cellWidth * COLUMNS > width) {
      cellWidth = Math.floor(width / COLUMNS);
      cellHeight = Math.min(cellHeight, Math.round(cellWidth * 16 / 9));
    }
    cellHeight = Math.max(2, cellHeight);
    cellWidth = Math.max(1, cellWidth);
    // The screen's box is placed on whole CSS pixels (a fraction of one would
    // be rounded by the layout), the cells in it moved on to the device pixel.
    const left = Math.max(0, Math.round((windowWidth * ratio - COLUMNS * cellWidth) / 2));
    const boxLeft = Math.floor(left / ratio);
    element.style.setProperty('--ch', `${cellHeight}px`);
    element.style.setProperty('--cw', `${cellWidth}px`);
    element.style.setProperty('--scale', `${1 / ratio}`);
    element.style.setProperty('--left', `${boxLeft}px`);
    element.style.setProperty('--top', `${margin}px`);
    element.style.setProperty('--shift-x', `${left / ratio - boxLeft}px`);
    element.style.setProperty('--shift-y', `${Math.round(margin * ratio) / ratio - margin}px`);
    drawCharacters(cellWidth, cellHeight);
    // A new zoom or screen changes the ratio without always resizing.
    if (ratioQuery) ratioQuery.removeEventListener('change', fitScreen);
    ratioQuery = matchMedia(`(resolution: ${ratio}dppx)`);
    ratioQuery.addEventListener('change', fitScreen);
  }

  // The glyphs and attributes as painted: read back from the cells' text
  // and classes, not from what the program handed over. A cell not painted
  // yet (or not even built) is empty.
  function paintedCells() {
    return Array.from({length: CELLS}, (_, i) => {
      const span = screen.spans[i];
      const classes = span ? span.className : '';
      if (!classes) return ['', 0];
      const foreground = Number(/\bf(\d+)/.exec(classes)[1]), background = Number(/\bb(\d+)/.exec(classes)[1]);
      return [span.textContent, foreground | background << 4 | (/\bk\b/.test(classes) ? 0x80 : 0)];
    });
  }

  // The glyphs of a painted row (from 0), as text; with `blankDrawn`, the
  // drawn characters (lines, blocks, shades) as blanks.
  function rowText(row, blankDrawn = false) {
    let text = '';
    for (let column = 0; column < COLUMNS; ++column) {
      const code = screen.painted[2 * (row * COLUMNS + column)];
      text += blankDrawn && screen.drawn[code] ? ' ' : screen.glyphs[code];
    }
    return text;
  }

  function paintedCursor() {
    const {row, column} = screen.paintedCursor;
    return {row, column, visible: byId('cursor').style.display === 'block'};
  }

  return {
    build,
    show,
    fit: fitScreen,
    paintedCells,
    paintedCursor,
    rows: ROWS,
    rowText,
    onPaint: (listener) => { screen.paintListener = listener; },
  };
})();
