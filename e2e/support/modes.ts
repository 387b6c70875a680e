// The two ways the suite runs the UI: as a plain page with its data in browser storage, and
// against the native side through the harness.
import { openSession, type PageOptions, type Session } from './browser';
import { cliPollUrl } from './cliPoll';
import { startHarness, type Harness, type HarnessOptions } from './harness';
import { nativeBridgeScript } from './nativeBridge';
import { requireDist } from './paths';
import { browserSeedScript, type SeedSet } from './seed';
import { serveStatic, type StaticServer } from './staticServer';

/**
 * The page polls the capture server at its fixed port; the test's server listens on an
 * ephemeral one, so the poll is sent there instead.
 */
async function routeCliPoll(session: Session, capturePort: number): Promise<void> {
  await session.page.route(cliPollUrl, (route) => route.continue({ url: `http://127.0.0.1:${capturePort}/cli/poll` }));
}

/**
 * The shell tells the page where each of its downloads went; here the browser keeps the file,
 * and the harness passes on where, as the shell would.
 */
function reportDownloads(session: Session, harness: Harness): void {
  session.page.on('download', (download) => {
    void download
      .path()
      .then((place) => harness.emit('download-finished', { url: download.url(), place }))
      .catch((error: unknown) => harness.emit('download-finished', { url: download.url(), error: String(error) }))
      // The harness has stopped: the test is over.
      .catch(() => undefined);
  });
}

export interface PlainApp extends Session {
  url: string;
  stop(): Promise<void>;
}

export interface NativeApp extends Session {
  url: string;
  harness: Harness;
  stop(): Promise<void>;
}

/** Shared by all plain-page tests of a file: start it in beforeAll, stop it in afterAll. */
export async function startStaticSite(): Promise<StaticServer> {
  return serveStatic(requireDist());
}

export async function openPlain(
  site: StaticServer,
  seed: SeedSet | null,
  options: PageOptions,
  hash = '',
  extraScripts: string[] = [],
): Promise<PlainApp> {
  const session = await openSession(options, [browserSeedScript(seed), ...extraScripts]);
  const url = site.url + (hash ? `#${hash}` : '');
  await session.page.goto(url);
  return { ...session, url, stop: () => session.close() };
}

export async function openNative(
  seed: SeedSet | null,
  options: PageOptions,
  hash = '',
  harnessOptions: HarnessOptions = {},
): Promise<NativeApp> {
  const harness = await startHarness(harnessOptions);
  try {
    if (seed) await harness.invoke('save_db', { data: JSON.stringify(seed) });
    const session = await openSession(options, [nativeBridgeScript]);
    if (harness.capturePort !== null) await routeCliPoll(session, harness.capturePort);
    reportDownloads(session, harness);
    const url = harness.url + (hash ? `#${hash}` : '');
    await session.page.goto(url);
    return {
      ...session,
      url,
      harness,
      async stop() {
        await session.close();
        await harness.close();
      },
    };
  } catch (error) {
    await harness.close();
    throw error;
  }
}
