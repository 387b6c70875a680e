import { useEffect, useRef } from 'react';
import { listenNative, type EventName, type NativeEvents } from '../model/bridge';

/**
 * Listens to one native event from mount to unmount; the handler may change between renders
 * (the latest one is called). Without the bridge nothing is registered.
 */
export function useNativeListener<E extends EventName>(
  event: E,
  handler: (payload: NativeEvents[E]) => void | Promise<void>,
): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | null = null;
    listenNative(event, (payload) => latest.current(payload))
      .then((remove) => {
        if (active) unlisten = remove;
        else remove?.();
      })
      .catch((error: unknown) => console.error(`listening to ${event} failed`, error));
    return () => {
      active = false;
      unlisten?.();
    };
  }, [event]);
}
