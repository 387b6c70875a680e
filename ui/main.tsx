import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './shell/AppRoot';
import { preloadFirstScreenFonts } from './shell/firstScreenFonts';
import { requestDataSetEarly } from './model/store';
import './styles.css';

// The data set is on its way while React draws the splash, and the faces load meanwhile
// instead of after the first screen's layout.
requestDataSetEarly();
preloadFirstScreenFonts();
const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
