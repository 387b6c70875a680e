// A typed stand-in for the shell's injected bridge, for tests only.
import type {
  BrevlinBridge,
  BridgeEvent,
  CommandArgs,
  CommandName,
  CommandResult,
  EventName,
  NativeEvents,
  NativeUpdate,
} from '../bridge';

export type FakeHandlers = {
  [K in CommandName]?: (args: CommandArgs<K>) => CommandResult<K> | Promise<CommandResult<K>>;
};

export interface FakeCall {
  name: string;
  args: object;
}

export interface FakeBridge {
  /** Every command call, in order. */
  readonly calls: FakeCall[];
  /** The calls of one command, in order. */
  callsOf<K extends CommandName>(name: K): CommandArgs<K>[];
  /** Sends an event to the listeners registered through the bridge. */
  emit<E extends EventName>(event: E, payload: NativeEvents[E]): void;
  /** The same, settling once every listener's returned promise has, as the shell waits. */
  emitAndWait<E extends EventName>(event: E, payload: NativeEvents[E]): Promise<void>;
  /** How many listeners the event has now. */
  listening(event: EventName): number;
  /** Removes the bridge; throws when a command without a handler was called meanwhile. */
  uninstall(): void;
}

export interface FakeBridgeOptions {
  update?: NativeUpdate | null;
  onRelaunch?: () => void;
  onExit?: (code: number) => void;
}

/**
 * Installs a fake `window.__BREVLIN__`. A handler's thrown value becomes the rejection, as the
 * real bridge rejects with the error text. A command without a handler fails loudly: the call
 * throws, and `uninstall` throws again so a swallowed rejection still fails the test.
 */
export function installFakeBridge(handlers: FakeHandlers, options: FakeBridgeOptions = {}): FakeBridge {
  const calls: FakeCall[] = [];
  const unhandled: string[] = [];
  const listeners = new Map<string, Set<(event: BridgeEvent<unknown>) => void | Promise<void>>>();

  const bridge: BrevlinBridge = {
    invoke(name, args) {
      calls.push({ name, args });
      const handler = (handlers as Record<string, ((a: object) => unknown) | undefined>)[name];
      if (!handler) {
        unhandled.push(name);
        throw new Error(`fake bridge: no handler for command ${name}`);
      }
      return new Promise((resolve) => resolve(handler(args)));
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    },
    checkUpdate: () => Promise.resolve(options.update ?? null),
    relaunch: () => {
      options.onRelaunch?.();
      return Promise.resolve();
    },
    exit: (code) => {
      options.onExit?.(code);
      return Promise.resolve();
    },
  };
  window.__BREVLIN__ = bridge;

  return {
    calls,
    callsOf: <K extends CommandName>(name: K) =>
      calls.filter((call) => call.name === name).map((call) => call.args as CommandArgs<K>),
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) void handler({ payload });
    },
    async emitAndWait(event, payload) {
      await Promise.allSettled([...(listeners.get(event) ?? [])].map((handler) => handler({ payload })));
    },
    listening: (event) => listeners.get(event)?.size ?? 0,
    uninstall() {
      delete window.__BREVLIN__;
      if (unhandled.length > 0) {
        throw new Error(`fake bridge: commands called without a handler: ${unhandled.join(', ')}`);
      }
    },
  };
}

/** The text a save sent, which the store sends to the native side as its UTF-8 bytes. */
export function savedText(args: CommandArgs<'save_db'>): string {
  return typeof args.data === 'string' ? args.data : new TextDecoder().decode(args.data);
}
