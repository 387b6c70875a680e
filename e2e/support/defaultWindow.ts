// The page area of the default 1080 × 720 window: the menu bar takes 25 px of it.
export const defaultView = { width: 1080, height: 695 } as const;
