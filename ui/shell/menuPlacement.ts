export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** Keeps a box drawn at `at` inside the window: moved left or up as far as needed, never past 0. */
export function placeInside(at: Point, box: Size, window: Size, margin = 4): { left: number; top: number } {
  const clamp = (value: number, size: number, limit: number) =>
    Math.max(0, Math.min(value, limit - size - margin));
  return { left: clamp(at.x, box.width, window.width), top: clamp(at.y, box.height, window.height) };
}
