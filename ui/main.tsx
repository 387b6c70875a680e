import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './shell/AppRoot';
import { preloadFirstScreenFonts } from './shell/firstScreenFonts';
import { waitForStartupLoad } from './shell/startupLoad';
import { loadDataSet } from './model/store';
import './styles.css';

// The data set is on its way before React draws anything, and the faces load meanwhile
// instead of after the first screen's layout.
const startup = loadDataSet();
preloadFirstScreenFonts();
const root = document.getElementById('root');
if (root) {
  void waitForStartupLoad(startup).then((load) =>
    createRoot(root).render(
      <StrictMode>
        <AppRoot startupLoad={load} />
      </StrictMode>,
    ),
  );
}
