// The one way the UI reaches the native side. The shell injects `window.__BREVLIN__`; it is
// read at every call, so the page also runs as a plain web page when it is absent.

/** An update found by the shell's updater. */
export interface NativeUpdate {
  version: string;
  downloadAndInstall(): Promise<void>;
}

export interface BridgeEvent<P> {
  payload: P;
}

/** The object the native shell injects into the page (the end-to-end tests imitate it). */
export interface BrevlinBridge {
  /** Resolves with the command's result; rejects with its error text as a plain string. */
  invoke(name: string, args: object): Promise<unknown>;
  /** A handler may return a promise: the shell waits for it where it needs the outcome. */
  listen(event: string, handler: (event: BridgeEvent<unknown>) => void | Promise<void>): Promise<() => void>;
  checkUpdate(): Promise<NativeUpdate | null>;
  relaunch(): Promise<void>;
  exit(code: number): Promise<void>;
}

declare global {
  interface Window {
    __BREVLIN__?: BrevlinBridge;
  }
}

type NoArgs = Record<string, never>;

/** Every native command with its argument object and its result. */
export interface NativeCommands {
  /**
   * JSON text of the stored data set; with `loadGeneration` when it holds capture-server rows
   * that the page is not yet known to hold (see loadGeneration.ts).
   */
  load_db: { args: NoArgs; result: string };
  /**
   * `signature`: the page's timeline signature ("" for every block). JSON text of an object:
   * when the stored blocks' signature differs, `timelineSignature` (the stored one) and
   * `timeline`, the stored blocks that do not end before the signature's latest end, which
   * `timelineSince` then holds, or every block; and the capture server's `clients`, `projects`
   * and `entries` that the page is not yet known to hold, with their `loadGeneration`.
   */
  load_timeline: { args: { signature: string }; result: string };
  /**
   * `data`: JSON text of the whole data set, or its UTF-8 bytes; with `loadGeneration`, the
   * latest generation of a load reply the page took, once it has taken one.
   */
  save_db: { args: { data: string | Uint8Array }; result: null };
  /** `data`: JSON text of a partial native-settings object. */
  save_meta: { args: { data: string }; result: null };
  /** The new backup's file name. */
  backup_now: { args: NoArgs; result: string };
  /** JSON text of the backup list and the native settings. */
  backup_info: { args: NoArgs; result: string };
  restore_backup: { args: { name: string }; result: null };
  open_backups: { args: NoArgs; result: null };
  take_restore_note: { args: NoArgs; result: string | null };
  test_r2: { args: NoArgs; result: string };
  send_email: { args: { subject: string; body: string }; result: null };
  /** "Test email sent." */
  send_test_email: { args: NoArgs; result: string };
  /** `b64`: standard Base64 of the file's bytes; result: the stored file name. */
  save_receipt: { args: { fileName: string; b64: string }; result: string };
  open_receipt: { args: { name: string }; result: null };
  /** Result: the path of the written document. */
  save_invoice: { args: { html: string }; result: string };
  open_help_page: { args: { topic: string }; result: null };
  update_tray: { args: { running: boolean; label: string }; result: null };
  open_screen_settings: { args: NoArgs; result: null };
  open_accessibility_settings: { args: NoArgs; result: null };
  timeline_permission_status: { args: NoArgs; result: string };
}

export type CommandName = keyof NativeCommands;
export type CommandArgs<K extends CommandName> = NativeCommands[K]['args'];
export type CommandResult<K extends CommandName> = NativeCommands[K]['result'];

/** The events the native side sends to the page, with their payloads. */
export interface NativeEvents {
  /** The chosen menu item's id. */
  'menu-event': string;
  /** Start or stop the timer; no payload. */
  'tray-toggle': null;
  /**
   * Write the data set now: the shell is about to quit or close the window. It waits (within a
   * bound) for the promise the listener returns.
   */
  'save-now': null;
  /**
   * A download of the page has ended: the shell wrote it to `place`, the file as the user
   * knows it ("~/Downloads/brevlin-report (1).csv"), or could not (`error`). `url` is the
   * address the download was started from.
   */
  'download-finished': { url: string; place: string } | { url: string; error: string };
}

export type EventName = keyof NativeEvents;

/** The injected bridge, or null when the page runs without the native side. */
export function getBridge(): BrevlinBridge | null {
  if (typeof window === 'undefined') return null;
  return window.__BREVLIN__ ?? null;
}

/** The bridge's command-invoke function, or null when the bridge or the member is absent. */
export function bridgeInvoke(): BrevlinBridge['invoke'] | null {
  const bridge = getBridge();
  return typeof bridge?.invoke === 'function' ? bridge.invoke.bind(bridge) : null;
}

/** The bridge's event-listen function, or null when the bridge or the member is absent. */
export function bridgeListen(): BrevlinBridge['listen'] | null {
  const bridge = getBridge();
  return typeof bridge?.listen === 'function' ? bridge.listen.bind(bridge) : null;
}

/** Whether native commands can be called. */
export function hasNativeBridge(): boolean {
  return bridgeInvoke() !== null;
}

/**
 * Calls one native command. Rejects with the command's error text; rejects with an Error when
 * there is no bridge, so callers that have a browser fallback test `hasNativeBridge` first.
 */
export function invokeNative<K extends CommandName>(
  name: K,
  ...args: CommandArgs<K> extends NoArgs ? [] : [CommandArgs<K>]
): Promise<CommandResult<K>> {
  const invoke = bridgeInvoke();
  if (!invoke) return Promise.reject(new Error(`native command ${name} needs the desktop app`));
  return invoke(name, args[0] ?? {}) as Promise<CommandResult<K>>;
}

/**
 * Listens to one native event. Resolves with the unlisten function, or null without the
 * bridge (nothing is registered then).
 */
export async function listenNative<E extends EventName>(
  event: E,
  handler: (payload: NativeEvents[E]) => void | Promise<void>,
): Promise<(() => void) | null> {
  const listen = bridgeListen();
  if (!listen) return null;
  return listen(event, (e) => handler(e.payload as NativeEvents[E]));
}

/** The shell's updater and process facilities, or null when the page has no bridge. */
export function nativeUpdater(): Pick<BrevlinBridge, 'checkUpdate' | 'relaunch'> | null {
  const bridge = getBridge();
  if (typeof bridge?.checkUpdate !== 'function' || typeof bridge.relaunch !== 'function') return null;
  return { checkUpdate: () => bridge.checkUpdate(), relaunch: () => bridge.relaunch() };
}

/** Ends the application through the shell; nothing without the bridge. */
export async function exitApp(code: number): Promise<void> {
  const bridge = getBridge();
  if (typeof bridge?.exit === 'function') await bridge.exit(code);
}

/** The text of a rejection: the bridge rejects with plain strings, other code with Errors. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
