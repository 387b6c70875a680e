// The benchmark data set in a real database, opened on one view for a timing test.
import type { Page } from 'playwright-core';
import { largeDataSet } from '../../ui/model/testing/largeDataSet';
import type { DataSet } from '../../ui/model/types';
import type { HarnessOptions } from './harness';
import { openNative, type NativeApp } from './modes';
import type { SeedSet } from './seed';
import { ShellPage } from './shellPage';
import { installTimings } from './timings';

export interface LargeSetOptions {
  /** The page's clock, in epoch ms. */
  clockAt: number;
  /** The view the page opens on. */
  view: string;
  /** Changes to the set before it is stored. */
  adjust?: (db: DataSet) => void;
  /** Runs once the page is open, before it is waited for (it may store more and reload). */
  prepare?: (app: NativeApp) => Promise<void>;
  /** Resolves when the view is drawn. */
  ready: (page: Page) => Promise<unknown>;
  /** The events whose script time `timeAction` sums. */
  timed: readonly string[];
  harness?: HarnessOptions;
}

export async function openLargeSet(options: LargeSetOptions): Promise<NativeApp> {
  const db = largeDataSet();
  db.settings.onboarded = true;
  options.adjust?.(db);
  const app = await openNative(db as unknown as SeedSet, { clockAt: new Date(options.clockAt) }, options.view, options.harness);
  try {
    await options.prepare?.(app);
    await new ShellPage(app.page).waitLoaded();
    await options.ready(app.page);
    // Let the idle work after the load run.
    await app.page.waitForTimeout(1_000);
    await installTimings(app.page, options.timed);
    return app;
  } catch (error) {
    await app.stop();
    throw error;
  }
}
