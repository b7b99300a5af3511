// For tests and tools; nothing in the page uses these.
window.pairohm = {
  cells: PairohmScreen.paintedCells,
  cursor: PairohmScreen.paintedCursor,
  ended: PairohmSeam.ended,
  tones: PairohmAudio.played,
};
