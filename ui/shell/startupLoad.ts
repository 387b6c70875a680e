// The start-up load, begun before React draws anything. The first render waits for it a
// moment: a load that settles by then draws the first screen straight away, where the splash
// would be drawn and give way to it a frame later; a slower one gets the splash meanwhile.

/** How long the first render waits for the start-up load before it draws the splash. */
export const splashAfterMs = 50;

/** The start-up load as the first render finds it. */
export interface StartupLoad {
  done: Promise<void>;
  /** Whether it had settled (loaded or failed) when the first render began. */
  settled: boolean;
}

/** Resolves once `done` settles or `waitMs` has passed, whichever comes first. */
export function waitForStartupLoad(done: Promise<void>, waitMs = splashAfterMs): Promise<StartupLoad> {
  const waited = new Promise<boolean>((resolve) => setTimeout(() => resolve(false), waitMs));
  return Promise.race([done.then(() => true), waited]).then((settled) => ({ done, settled }));
}
