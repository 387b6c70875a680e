import { showToast } from '../model/toast';

function notifications(): typeof Notification | null {
  return typeof window !== 'undefined' && 'Notification' in window ? window.Notification : null;
}

/** Asks once for permission to notify, when the web view offers notifications and nobody asked yet. */
export function requestNotificationPermission(): void {
  try {
    const api = notifications();
    if (api && api.permission === 'default') void api.requestPermission().catch(() => undefined);
  } catch {
    // A web view without working notifications: the toasts remain.
  }
}

/** A system notification when permitted, and always the body as a toast. */
export function notifyUser(title: string, body: string): void {
  try {
    const api = notifications();
    if (api) {
      if (api.permission === 'granted') {
        new api(title, { body });
      } else if (api.permission !== 'denied') {
        void api
          .requestPermission()
          .then((answer) => {
            if (answer === 'granted') new api(title, { body });
          })
          .catch(() => undefined);
      }
    }
  } catch {
    // Notifications are a courtesy; the toast below is what the user always gets.
  }
  showToast(body);
}
