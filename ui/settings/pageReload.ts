// The whole-page reload after a restore, behind an object so tests can watch it.
export const pageReload = {
  reload(): void {
    window.location.reload();
  },
};
