// Where the game draws its two fields on the canvas, and what falls in them: shared by the checks
// that press keys or pads and look for the piece that moved.

// The frame lines of both fields, each one pixel wide, at the game's own places.
export const FrameColumns = [63, 224, 415, 576];
export const Fields = [[FrameColumns[0], FrameColumns[1]], [FrameColumns[2], FrameColumns[3]]];

// The falling piece of each field (the top of what is not black there) and how much is lit at
// the field's bottom.
export const fallingPieces = (page) => page.evaluate((fields) => {
  const c = document.getElementById('screen');
  const img = c.getContext('2d').getImageData(0, 0, c.width, c.height);
  const lit = (x, y) => {
    const i = (y * img.width + x) * 4;
    return img.data[i] + img.data[i + 1] + img.data[i + 2] > 0;
  };
  return fields.map(([left, right]) => {
    let box = null;
    let bottom = 0;
    for (let y = 45; y < 290; ++y) {
      for (let x = left + 2; x < right - 1; ++x) {
        if (!lit(x, y)) continue;
        if (y >= 270) bottom++;
        if (box && y > box.top + 55) continue;
        if (!box) box = { top: y, x0: x, x1: x, y0: y, y1: y };
        box.x0 = Math.min(box.x0, x);
        box.x1 = Math.max(box.x1, x);
        box.y1 = Math.max(box.y1, y);
      }
    }
    return { ...box, bottom };
  });
}, Fields);
